/*
 * Fills the result window of an ended contract, keeps its amounts current and has it paid on
 * closing. showResult stores the contract and its final status, writes the texts that stay fixed
 * and leaves the rest to refresh, which update repeats while the window is open. A rewarded video
 * raises the contract's price or experience, so its reward has to arrive before hide, which drops
 * the contract and passes its uid to the contract manager.
 */
#include "career/ContractResultWindow.h"

#include <cmath>

#include "career/AdsManager.h"
#include "career/CareerText.h"
#include "career/ContractManager.h"
#include "career/MoneyRegistry.h"
#include "career/VideoOffer.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace {

std::string money(float value) { return MoneyRegistry::formatMoney(value, true); }

// Share of the earnings or of the experience that a video adds; half when there is no contract
// manager.
float bonusFactor(bool earnings) {
    ContractManager* m = ContractManager::instance;
    if (!m) return 0.5f;
    return earnings ? m->earningsBonusFactor : m->xpBonusFactor;
}

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->setText(s);
}

// Skips the call when the state already matches, since refresh comes through here on each update
// of an open window.
void setShown(const engine::Ref<engine::GameObject>& g, bool shown) {
    if (g && g->activeSelf() != shown) g->setActive(shown);
}

bool videoReady() { return AdsManager::instance && AdsManager::instance->isRewardedVideoReady(); }

}  // namespace

void ContractResultWindow::awake() {
    claimInstance();
    setShown(view, false);
}

void ContractResultWindow::onDestroy() { releaseInstance(); }

// A true result guarantees that contract_ is set; the video handlers rely on this before they
// dereference it.
bool ContractResultWindow::isShown() const { return contract_ && view && view->activeSelf(); }

// Rounded down to a whole amount: earnings of 1001 at a factor of 0.5 give 500. Without a contract
// it is 0.
std::int32_t ContractResultWindow::earnBonus() const {
    return contract_ ? static_cast<std::int32_t>(std::floor(static_cast<float>(contract_->earnings()) * bonusFactor(true))) : 0;
}

std::int32_t ContractResultWindow::xpBonusAmount() const {
    return contract_ ? static_cast<std::int32_t>(std::floor(static_cast<float>(contract_->earnedXp()) * bonusFactor(false))) : 0;
}

void ContractResultWindow::showResult(const std::shared_ptr<Contract>& contract, ContractStatus status) {
    if (!contract) return;
    contract_ = contract;
    // Has to be set before refresh runs, which shows the video offers for a completed contract
    // alone.
    contract_->status = status;
    setShown(view, true);
    const Contract& c = *contract_;
    setText(nameText, Localization::translate("contract") + ": #" + c.uid);
    setText(deliveredText, Localization::translate("delivered") + ": " +
                               CareerText::fill("{0} ({1}%)", {CareerText::amount(c.load, c.delivered),
                                                               CareerText::oneDecimal(c.progress() * 100.0f)}));
    setText(fineText, Localization::translate("fine") + ": -" + money(static_cast<float>(c.fineDue())));
    // An earlier result may have hidden either button once its bonus was taken.
    setShown(videoAdBonusEarnButton, true);
    setShown(videoAdBonusXPButton, true);
    setText(videoAdBonusEarnText, "+" + money(static_cast<float>(c.earnings()) * bonusFactor(true)));
    setText(videoAdBonusXPText, "+" + std::to_string(xpBonusAmount()) + " xp");
    if (statusText) {
        switch (status) {
            case ContractStatus::Expired:
                statusText->setText(Localization::translate("expired"));
                statusText->setColor(expiredColor);
                break;
            case ContractStatus::GiveUp:
                statusText->setText(Localization::translate("given_up"));
                statusText->setColor(giveUpColor);
                break;
            case ContractStatus::Completed:
                statusText->setText(Localization::translate("completed"));
                statusText->setColor(completeColor);
                break;
            default: break;
        }
    }
    // Drops the remembered amount so that refresh rewrites the texts. A contract with the same
    // earnings and experience as the one before would otherwise keep the old total, although its
    // fine may differ.
    shownEarnings_ = -1.0f;
    refresh();
}

void ContractResultWindow::update() {
    if (isShown()) refresh();
}

void ContractResultWindow::refresh() {
    if (!contract_) return;
    const Contract& c = *contract_;
    // Done ahead of the early return because a video can become ready while the amounts stay the
    // same.
    setShown(videoAdView, c.status == ContractStatus::Completed && videoReady());
    if (static_cast<float>(c.earnings()) == shownEarnings_ && c.totalXp() == shownXp_) return;
    setText(earnText, Localization::translate("earnings") + ": " + money(static_cast<float>(c.earnings())));
    std::string xp = Localization::translate("xp") + ": " + std::to_string(c.earnedXp());
    if (c.xpBonus != 0) xp += "<color=#00ff00>+" + std::to_string(c.xpBonus) + "</color>";
    setText(xpText, xp);
    setText(totalText, Localization::translate("total") + ": " + money(static_cast<float>(c.earnings() - c.fineDue())));
    shownEarnings_ = static_cast<float>(c.earnings());
    shownXp_ = c.totalXp();
}

void ContractResultWindow::offerBonus(const std::string& question, const char* placement, bool money) {
    if (!isShown()) return;
    // Weak, so that a pending video does not keep a closed contract alive.
    std::weak_ptr<Contract> weak = contract_;
    engine::Ref<ContractResultWindow> self(this);
    offerRewardedVideo(question, placement, [weak, self, money] {
        auto c = weak.lock();
        ContractResultWindow* w = self.get();
        // Only while this contract's result is still open: a closed result was paid already.
        if (!c || !w || w->contract_ != c || !w->isShown()) return;
        if (money) {
            // Worked out from the earnings at the moment of the reward, not from the figure in the
            // question. Hiding the button then withdraws this bonus while the other one stays on
            // offer.
            c->price += w->earnBonus();
            setShown(w->videoAdBonusEarnButton, false);
        } else {
            c->xp += w->xpBonusAmount();
            setShown(w->videoAdBonusXPButton, false);
        }
    });
}

void ContractResultWindow::watchAdBonusEarn() {
    if (!isShown()) return;
    offerBonus(CareerText::fill(Localization::translate("ask_watch_earn_bonus"),
                                {money(static_cast<float>(contract_->earnings()) * bonusFactor(true))}),
               "ContractBonusMoney", true);
}

void ContractResultWindow::watchAdBonusXP() {
    if (!isShown()) return;
    offerBonus(CareerText::fill(Localization::translate("ask_watch_xp_bonus"), {std::to_string(xpBonusAmount())}),
               "ContractBonusXP", false);
}

void ContractResultWindow::hide() {
    setShown(view, false);
    // Emptied before the manager is called, so a reward arriving from here on finds no contract in
    // the window and changes nothing. The local pointer keeps the contract alive until its uid has
    // been passed on.
    std::shared_ptr<Contract> c = std::move(contract_);
    contract_.reset();
    if (!c) return;
    // Paid through the manager's results only, so that it is paid once: without the manager the
    // stored result comes back with the career.
    if (ContractManager* m = ContractManager::instance) m->closeResult(c->uid);
}
