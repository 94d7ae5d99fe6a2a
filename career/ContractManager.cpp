/*
 * Carries contracts from acceptance to payment. An offer passes tryAcceptContract, joins the list
 * through addContract, and is watched by update until it is delivered and has no vehicle left;
 * finishContract then moves it to the results. showNextResult presents the oldest result, and
 * closeResult removes and pays it. The stored list must be read before anything is added or saved,
 * which is why loading is also triggered on demand. Each step that moves a contract between the
 * lists is followed by a save, so the profile matches what is still owed.
 */
#include "career/ContractManager.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "career/CareerHost.h"
#include "career/CareerText.h"
#include "career/ContractPricing.h"
#include "career/ContractResultWindow.h"
#include "career/ExperienceLevels.h"
#include "career/MoneyRegistry.h"
#include "career/SettingsRecord.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "core/tutorial/TutorialHost.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"

using engine::Log;

bool ContractManager::configure(std::string_view resourcePath) {
    // The record is read into locals that start at the present values: an absent key keeps its
    // value, and a rejected record changes none of the four.
    float e = earningsBonusFactor, x = xpBonusFactor, d = distanceToTime, f = fineFactor;
    bool ok = readSettingsRecord(resourcePath, "contract settings", [&](const nlohmann::json& j) {
        e = j.value("earningsBonusFactor", e);
        x = j.value("xpBonusFactor", x);
        d = j.value("distanceToTime", d);
        f = j.value("fineFactor", f);
        // A negative distanceToTime would put deadlines in the past, and a negative fineFactor
        // would turn the fine into a payment.
        if (d < 0.0f || f < 0.0f) throw std::runtime_error("distanceToTime and fineFactor cannot be negative");
    });
    if (!ok) return false;
    earningsBonusFactor = e;
    xpBonusFactor = x;
    distanceToTime = d;
    fineFactor = f;
    return true;
}

void ContractManager::awake() { claimInstance(); }

void ContractManager::onDestroy() {
    SavedBehaviour::onDestroy();
    releaseInstance();
}

void ContractManager::start() {
    SavedBehaviour::start();
    loadContracts();
}

void ContractManager::loadContracts() {
    // With no store yet, the list stays unset rather than empty, so a later call tries again.
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    // Contracts name places of the map they were taken on.
    if (p->isOtherMap()) p->setInt(countKey, 0);
    // Reading happens once; a second pass would replace the live contracts with their last saved
    // state.
    if (contracts) return;
    // The list must exist before findContract is called below, because findContract calls back
    // into this function while it is unset.
    contracts.emplace();
    const int n = p->getInt(countKey, 0);
    for (int i = 0; i < n; ++i) contracts->push_back(std::make_shared<Contract>(Contract::loadFromProfile(*p, i)));
    Log::info("Contracts: ");
    for (const auto& c : *contracts) {
        auto set = c->getVehicle();
        Log::info("Delivered: ", c->progress() * 100.0f, "% Trailer:", set ? set->displayName : std::string("None"));
    }
    actual = findContract(p->getString(actualKey, ""));
    // Results are read even after a change of map: only the count of running contracts was reset,
    // and finished work is still paid.
    loadResults(*p);
}

void ContractManager::loadResults(ProfileStore& p) {
    results.clear();
    const int n = p.getInt(resultCountKey, 0);
    for (int i = 0; i < n; ++i) {
        auto c = std::make_shared<Contract>(Contract::loadFromProfile(p, i, resultPrefix));
        // The contract's own loader leaves the status at Running, so it is restored here. Without
        // it, fineDue would charge a completed contract for any missing share.
        c->status = static_cast<ContractStatus>(
            p.getInt(std::string(resultPrefix) + "ContractStatus" + std::to_string(i), static_cast<int>(ContractStatus::Completed)));
        results.push_back(std::move(c));
    }
    if (n > 0) Log::info("Contract results still to be paid: ", n);
}

std::shared_ptr<Contract> ContractManager::findContract(std::string_view uid) {
    if (!contracts) loadContracts();
    if (!contracts) return nullptr;
    for (const auto& c : *contracts)
        if (c->uid == uid) return c;
    return nullptr;
}

bool ContractManager::tryAcceptContract(const std::shared_ptr<Contract>& contract) {
    if (!contract) return false;
    // The level comes before the vehicle, so a player who may not take the job is not asked about
    // vehicles.
    if (!contract->levelUnlocked) {
        ExperienceLevels* levels = ExperienceLevels::instance;
        // Without a level system only offers that need no level can pass.
        if (contract->requiredLevel > 0 && !levels) return false;
        if (levels && !levels->requireLevel(contract->requiredLevel)) return false;
    }
    CareerHost& ui = host<CareerHost>();
    switch (contract->vehicleAvailability()) {
        case 2:
            ui.showOk(Localization::translate("no_vehicle_compatible"));
            return false;
        case 1: {
            // The open question does not keep the offer alive: if its owner drops it before the
            // answer, lock() gives null and nothing is added. The manager is looked up again at
            // that moment too.
            std::weak_ptr<Contract> weak = contract;
            ui.askYesNo(Localization::translate("warning_vehicle_on_garage"), [weak] {
                    if (auto c = weak.lock(); c && ContractManager::instance) ContractManager::instance->addContract(c);
                }, nullptr);
            return true;
        }
        default:
            addContract(contract);
            return true;
    }
}

void ContractManager::addContract(const std::shared_ptr<Contract>& contract) {
    if (!contract) return;
    // Adding to a list that was not read yet would make the save below overwrite the stored
    // contracts.
    if (!contracts) loadContracts();
    if (!contracts) contracts.emplace();
    // The same object is added once only, for example when the vehicle question was opened and
    // answered twice for one offer.
    if (std::find(contracts->begin(), contracts->end(), contract) != contracts->end()) return;
    contract->accepted = true;
    // The first contract becomes the active one; later ones leave the choice alone while there is
    // an active contract.
    if (!actual) actual = contract;
    contracts->push_back(contract);
    if (ProfileManager* pm = ProfileManager::instance) pm->save(false);
}

void ContractManager::finishContract(const std::shared_ptr<Contract>& contract, ContractStatus status) {
    if (!contract) return;
    // The vehicle goes back while the contract still knows it, since releaseVehicle clears the
    // index and id.
    if (contract->hasVehicle()) contract->releaseVehicle();
    // Set before the saves and the result text below, which both depend on it.
    contract->status = status;
    // Into the results before it leaves the list: whatever is saved from here on holds it once.
    if (std::find(results.begin(), results.end(), contract) == results.end()) results.push_back(contract);
    if (contracts) contracts->erase(std::remove(contracts->begin(), contracts->end(), contract), contracts->end());
    // No other contract takes over here; the next one added becomes active if none has been chosen
    // by then.
    if (actual == contract) actual.reset();
    const std::string name = contractStatusName(status);
    Log::info("Analytics FinishContract: ", name);
    // An analytics error is dropped so that it cannot keep the save and the result from following.
    try {
        engine::AnalyticsService::instance().logEvent("FinishContract", "Status", name);
    } catch (const std::exception&) {
    }
    if (ProfileManager* pm = ProfileManager::instance) pm->save(false);
    showNextResult();
}

// Uses the same earnings and fineDue as payOut, so the total shown is the amount paid. The fine is
// printed with a minus sign in front, and the total may itself be negative.
std::string ContractManager::resultText(const Contract& c) {
    std::string amount = CareerText::amount(c.load, c.delivered);
    const char* statusKey = c.status == ContractStatus::Expired ? "expired"
                            : c.status == ContractStatus::GiveUp ? "given_up"
                                                                 : "completed";
    auto money = [](float v) { return MoneyRegistry::formatMoney(v, true); };
    std::string text = Localization::translate("contract") + ": #" + c.uid + "\n";
    text += Localization::translate(statusKey) + "\n";
    text += Localization::translate("delivered") + ": " +
            CareerText::fill("{0} ({1}%)", {amount, CareerText::oneDecimal(c.progress() * 100.0f)}) + "\n";
    text += Localization::translate("earnings") + ": " + money(static_cast<float>(c.earnings())) + "\n";
    text += Localization::translate("xp") + ": " + std::to_string(c.earnedXp());
    if (c.xpBonus != 0) text += " +" + std::to_string(c.xpBonus);
    text += "\n" + Localization::translate("fine") + ": -" + money(static_cast<float>(c.fineDue())) + "\n";
    text += Localization::translate("total") + ": " + money(static_cast<float>(c.earnings() - c.fineDue()));
    return text;
}

void ContractManager::showNextResult() {
    if (results.empty() || !shownResult_.empty()) return;
    if (ContractResultWindow* window = ContractResultWindow::instance) {
        // One result at a time; the window pays it when it is closed (closeResult).
        if (window->isShown()) return;
        std::shared_ptr<Contract> c = results.front();
        // Noted before the window opens, so the next frames do not present the same result again.
        shownResult_ = c->uid;
        window->showResult(c, c->status);
        return;
    }
    CareerHost& ui = host<CareerHost>();
    if (ui.dialogShown()) return;  // shown once the message on screen is closed
    std::shared_ptr<Contract> c = results.front();
    shownResult_ = c->uid;
    // The callback keeps the uid, not the contract or this manager, and finds both again when the
    // message is closed.
    std::string uid = c->uid;
    ui.showMessage(resultText(*c), [uid] {
        if (ContractManager* m = ContractManager::instance) m->closeResult(uid);
    });
}

void ContractManager::closeResult(const std::string& uid) {
    // Only its own mark is cleared; a late close of an older result leaves the one on screen
    // alone.
    if (shownResult_ == uid) shownResult_.clear();
    auto it = std::find_if(results.begin(), results.end(), [&](const auto& c) { return c->uid == uid; });
    if (it == results.end()) return;  // paid already
    // This copy keeps the contract alive once the erase drops the list's reference.
    std::shared_ptr<Contract> c = *it;
    // Out of the results first: the payout's save must not hold it any more.
    results.erase(it);
    c->payOut();
    TutorialHost::notify(paidEvent);
}

void ContractManager::update() {
    if (contracts) {
        for (size_t i = 0; i < contracts->size();) {
            // A copy, not a reference into the vector: finishContract erases that element while
            // still using the contract.
            std::shared_ptr<Contract> c = (*contracts)[i];
            // A delivered contract with a lent set stays in the list until the set is gone. An
            // overdue one that is not fully delivered is not ended here either.
            if (!c->hasVehicle() && c->isFullyDelivered()) {
                Log::info("Contract finished ", c->uid);
                // Lateness changes the status but not the payment: with everything delivered the
                // missing share is 0, and so is the fine.
                finishContract(c, c->isExpired() ? ContractStatus::Expired : ContractStatus::Completed);
                // With A, B, C in the list and B finished at index 1, C moves to index 1;
                // advancing would skip it for this frame.
                continue;  // the next one moved into this place
            }
            ++i;
        }
    }
    if (actual) TutorialHost::notify(activeEvent);
    // A result whose message another one replaced comes back once nothing is on screen.
    if (!shownResult_.empty()) {
        ContractResultWindow* window = ContractResultWindow::instance;
        const bool onScreen = window ? window->isShown() : host<CareerHost>().dialogShown();
        if (!onScreen) shownResult_.clear();
    }
    // Running this each frame also brings up results restored from the profile and the next one
    // after a close.
    showNextResult();
}

void ContractManager::saveToProfile() {
    SavedBehaviour::saveToProfile();
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    // An unread list writes nothing, so the stored contracts survive a save that comes before
    // loading. When the list shrinks, keys of higher indices stay behind, and the count keeps them
    // from being read.
    if (contracts) {
        p->setInt(countKey, static_cast<int>(contracts->size()));
        for (size_t i = 0; i < contracts->size(); ++i) (*contracts)[i]->saveToProfile(*p, static_cast<int>(i));
        p->setString(actualKey, actual ? actual->uid : std::string());
        // Read together with the list: before that, the stored results are not in memory yet.
        p->setInt(resultCountKey, static_cast<int>(results.size()));
        for (size_t i = 0; i < results.size(); ++i) {
            results[i]->saveToProfile(*p, static_cast<int>(i), resultPrefix);
            p->setInt(std::string(resultPrefix) + "ContractStatus" + std::to_string(i), static_cast<int>(results[i]->status));
        }
    }
}
