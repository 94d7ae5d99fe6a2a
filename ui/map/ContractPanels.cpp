/*
 * Shows contracts on the map screen as sortable rows and as one detailed view, and passes the
 * player's choices on. A row hands its contract to MapScreen, which opens the details; the details
 * view calls ContractManager to accept or give up and then tells MapScreen to deselect. The list
 * owns its row objects and rebuilds them whenever its order or content is replaced. Contracts are
 * shared pointers, so rows, details and manager work on the same object, and a change to it
 * appears in the details only after refresh().
 */
#include "ui/map/ContractPanels.h"

#include <cmath>

#include "career/AdsManager.h"
#include "career/CareerHost.h"
#include "career/CareerText.h"
#include "career/ContractManager.h"
#include "career/ContractPricing.h"
#include "career/ExperienceLevels.h"
#include "career/MoneyRegistry.h"
#include "career/VideoOffer.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/FillBar.h"
#include "ui/LevelViews.h"
#include "ui/map/MapScreen.h"
#include "ui/map/MapUi.h"

namespace {

bool videoReady() { return AdsManager::instance && AdsManager::instance->isRewardedVideoReady(); }

// A hidden bar keeps its old value, and a value that is not finite is drawn as empty.
void showBar(const engine::Ref<FillBar>& bar, bool shown, float value) {
    if (!bar) return;
    mapui::show(engine::Ref<engine::GameObject>(bar->gameObject()), shown);
    if (shown) bar->setValue(std::isfinite(value) ? value : 0.0f);
}

// Rounds down to whole hours: 7.9 hours left reads "7 h", and the last hour before the end reads
// "0 h".
std::string hoursLeft(const Contract& c, double now) {
    if (c.isExpired()) return Localization::translate("expired");
    return std::to_string(static_cast<long long>(std::floor(static_cast<double>(c.expiresTime) - now))) + " h";
}

}  // namespace

// --- row -----------------------------------------------------------------------------------------

void ContractListItem::awake() { mapui::bind(selectButton, this, &ContractListItem::select); }

// A null contract is stored, but the row's texts and images stay as they were.
void ContractListItem::setContract(const std::shared_ptr<Contract>& contract) {
    contract_ = contract;
    if (!contract_) return;
    const Contract& c = *contract_;
    mapui::setText(valueText, MoneyRegistry::formatMoney(static_cast<float>(c.price), false));
    if (loadTypeText) {
        loadTypeText->setText(CareerText::loadName(c.load) + "(" + CareerText::amount(c.load, c.totalAmount) + ")");
        // Without a pricing object the load counts as one travel and the text stays white.
        int travels = 1;
        if (ContractPricing* p = ContractPricing::instance) travels = p->travelCount(c.load, c.totalAmount);
        loadTypeText->setColor(travels > 1 ? moreTravelsColor : engine::Color::white());
    }
    mapui::setText(distanceText, CareerText::oneDecimal(c.distance));
    // The value 1 shows the warning image and 2 the error image; with other values both are
    // hidden. The details view reads it the same way.
    const int a = c.vehicleAvailability();
    mapui::show(warningImage, a == 1);
    mapui::show(errorImage, a == 2);
}

void ContractListItem::select() {
    if (MapScreen* m = MapScreen::instance) m->showContract(contract_);
}

void ContractListItem::update() {
    MapScreen* m = MapScreen::instance;
    // Compares pointers, so the row is marked only for the very object the screen is showing, not
    // for an equal copy.
    mapui::show(selectedView, m && contract_ && m->contract == contract_);
}

// --- list ----------------------------------------------------------------------------------------

void ContractListView::awake() {
    mapui::bind(byDistanceButton, this, &ContractListView::orderByDistance);
    mapui::bind(byLoadButton, this, &ContractListView::orderByLoadType);
    mapui::bind(byValueButton, this, &ContractListView::orderByValue);
}

// Appends at the end without sorting; a later orderBy() puts the contract in its place. The
// contract is kept even when the template or the parent is missing, so contracts_ can be longer
// than rows_.
void ContractListView::addContract(const std::shared_ptr<Contract>& contract) {
    if (!contract) return;
    contracts_.push_back(contract);
    if (!baseItem || !listView) return;
    engine::GameObject* row = engine::instantiate(baseItem->gameObject(), listView.get());
    auto* item = row->getComponent<ContractListItem>();
    // The row is filled before it is switched on, so it never appears with the template's texts.
    if (item) item->setContract(contract);
    row->setActive(true);
    if (item) rows_.emplace_back(item);
}

// Destroys at once rather than at the end of the frame, so old rows do not stand beside the new
// ones that showContracts() adds right after.
void ContractListView::clearRows() {
    for (auto& r : rows_)
        if (r) engine::destroyImmediate(r->gameObject());
    rows_.clear();
}

void ContractListView::showContracts(const std::vector<std::shared_ptr<Contract>>& list) {
    const std::vector<std::shared_ptr<Contract>> copy = list;  // the list may be this view's own
    contracts_.clear();
    clearRows();
    for (const auto& c : copy) addContract(c);
}

void ContractListView::refresh() { showContracts(std::vector<std::shared_ptr<Contract>>(contracts_)); }

void ContractListView::setContracts(std::vector<std::shared_ptr<Contract>>& list) {
    ContractSort::sort(list, ContractSort::Order::Value);
    showContracts(list);
}

// Sorts only this view's own vector; the list once given to setContracts() keeps its order. All
// rows are then built anew.
void ContractListView::orderBy(ContractSort::Order order) {
    ContractSort::sort(contracts_, order);
    refresh();
}

// --- details -------------------------------------------------------------------------------------

void ContractDetailsView::awake() {
    mapui::bind(acceptPress, this, &ContractDetailsView::accept);
    mapui::bind(acceptVideoPress, this, &ContractDetailsView::watchVideoMoreAccept);
    mapui::bind(giveupPress, this, &ContractDetailsView::giveup);
    mapui::bind(cancelPress, this, &ContractDetailsView::cancel);
    mapui::bind(setPress, this, &ContractDetailsView::set);
    mapui::bind(moreTimePress, this, &ContractDetailsView::watchVideoMoreTime);
}

// With null, refresh() returns at once and the figures of the previous contract stay in the texts.
void ContractDetailsView::setContract(const std::shared_ptr<Contract>& contract) {
    contract_ = contract;
    mapui::setText(nameText, Localization::translate("contract"));
    refresh();
}

// A required level of 0 or less is open to everyone, even without an ExperienceLevels object. For
// higher levels a missing object counts as not reached.
bool ContractDetailsView::levelReached() const {
    if (!contract_) return false;
    ExperienceLevels* levels = ExperienceLevels::instance;
    return contract_->requiredLevel <= 0 || (levels && levels->getLevel() >= contract_->requiredLevel);
}

// Rewrites the whole view from the contract. It is not called every frame, so code that changes
// the shown contract has to call it for the change to appear.
void ContractDetailsView::refresh() {
    if (!contract_) return;
    const Contract& c = *contract_;
    const double now = host<CareerHost>().currentTime();
    auto money = [](float v) { return MoneyRegistry::formatMoney(v, true); };
    mapui::setText(valueText, money(static_cast<float>(c.price)));
    if (weightText) {
        mapui::show(engine::Ref<engine::GameObject>(weightText->gameObject()), !c.accepted);
        weightText->setText(CareerText::fill("{0} ({1})", {CareerText::amount(c.load, c.totalAmount), CareerText::loadName(c.load)}));
    }
    mapui::setText(xpText, std::to_string(c.xp) + "xp");
    mapui::setText(deliveredText, CareerText::fill("{0}/{1} ({2})", {CareerText::amount(c.load, c.delivered),
                                                                      CareerText::amount(c.load, c.totalAmount),
                                                                      CareerText::loadName(c.load)}));
    // The delivered share, with a zero total drawn as empty instead of dividing by it: 5 of 20
    // gives 0.25.
    showBar(deliveredBar, c.accepted, c.totalAmount > 0.0f ? c.delivered / c.totalAmount : 0.0f);
    const std::string left = hoursLeft(c, now);
    mapui::setText(expiresText, left);
    if (expiresText2) {
        mapui::show(engine::Ref<engine::GameObject>(expiresText2->gameObject()), !c.accepted);
        expiresText2->setText(left);
    }
    const float span = c.expiresTime - c.startTime;
    // This bar fills as time runs out: with a start of 100, an end of 124 and the time at 106, it
    // shows 6 / 24 = 0.25. A span of zero or less is drawn as full.
    showBar(expiresBar, c.accepted, span > 0.0f ? static_cast<float>((now - c.startTime) / span) : 1.0f);
    mapui::setText(fineText, Localization::translate("fine") + ": -" + money(static_cast<float>(c.fineDue())));
    mapui::show(moreTimeButton, videoReady() && c.accepted && !c.moreTimeUsed);
    // The offer equals the whole present span, which is what watchVideoMoreTime() adds: a contract
    // from 100 to 124 reads "+24 h".
    mapui::setText(moreTimeText, "+" + std::to_string(static_cast<long long>(std::floor(span))) + " h");
    if (LevelLockView* lock = lockedView.get()) {
        mapui::show(engine::Ref<engine::GameObject>(lock->gameObject()), !c.accepted);
        lock->setRequiredLevel(c.requiredLevel);
    }
    const int a = c.vehicleAvailability();
    // The video button takes the place of the plain one only when a video is ready, the level is
    // too low, the contract is not yet unlocked and the availability is not 2. Otherwise the plain
    // button stays, also below the level.
    const bool byVideo = videoReady() && !levelReached() && !c.levelUnlocked && a != 2;
    mapui::show(acceptVideoButton, byVideo);
    mapui::show(acceptButton, !byVideo);
    mapui::show(unacceptView, !c.accepted);
    mapui::show(unacceptView2, !c.accepted);
    mapui::show(acceptView, c.accepted);
    mapui::show(acceptView2, c.accepted);
    mapui::show(warningImage, a == 1);
    mapui::show(errorImage, a == 2);
}

void ContractDetailsView::update() {
    ContractManager* m = ContractManager::instance;
    mapui::show(setButton, m && m->actual && contract_ && m->actual->uid == contract_->uid);
}

// Also runs from the video callback in watchVideoMoreAccept(), not only from the button.
void ContractDetailsView::accept() {
    if (!contract_) return;
    ContractManager* m = ContractManager::instance;
    if (!m) return;
    // A contract that came with its own vehicle keeps the player until it ends.
    if (m->actual && m->actual->hasVehicle()) {
        host<CareerHost>().showToast(Localization::translate("tc_contract_running"), 5.0f);
        return;
    }
    // Only a successful accept leaves the details; after a refusal they stay open.
    if (m->tryAcceptContract(contract_))
        if (MapScreen* s = MapScreen::instance) s->deselect();
}

void ContractDetailsView::giveup() {
    if (!contract_) return;
    if (ContractManager* m = ContractManager::instance) m->finishContract(contract_, ContractStatus::GiveUp);
    if (MapScreen* s = MapScreen::instance) s->deselect();
}

void ContractDetailsView::cancel() {
    if (MapScreen* s = MapScreen::instance) s->deselect();
}

void ContractDetailsView::set() {
    // Changes only which contract is the active one; its status is not touched.
    if (ContractManager* m = ContractManager::instance) m->actual = contract_;
    if (MapScreen* s = MapScreen::instance) s->deselect();
}

// For a contract from 100 to 124 the reward moves the end to 148. The contract gets its time even
// if this view is gone by then; only the refresh is skipped.
void ContractDetailsView::watchVideoMoreTime() {
    if (!contract_) return;
    // The callback may run after the contract has been dropped, so it holds a weak pointer and
    // does not keep the contract alive.
    std::weak_ptr<Contract> weak = contract_;
    engine::Ref<ContractDetailsView> self(this);
    offerRewardedVideo(Localization::translate("ask_watch_more_time"), "ContractMoreDuration", [weak, self] {
        auto c = weak.lock();
        // Checked again here, because a second offer could be open before the first one is
        // rewarded, and the span would then double twice.
        if (!c || c->moreTimeUsed) return;
        // The allowed span doubles, whatever the time now.
        c->expiresTime += c->expiresTime - c->startTime;
        c->moreTimeUsed = true;
        if (ContractDetailsView* v = self.get()) v->refresh();
    });
}

void ContractDetailsView::watchVideoMoreAccept() {
    if (!contract_) return;
    std::weak_ptr<Contract> weak = contract_;
    engine::Ref<ContractDetailsView> self(this);
    offerRewardedVideo(Localization::translate("ask_watch_accept_higher"), "ContractHighLevel", [weak, self] {
        auto c = weak.lock();
        ContractDetailsView* v = self.get();
        if (!c || !v) return;
        // The unlock is stored in the contract, so refresh() offers the plain accept button for it
        // from now on.
        c->levelUnlocked = true;
        // If the player has moved on to another contract meanwhile, that one must not be accepted
        // in its place.
        if (v->contract_ == c) v->accept();
    });
}
