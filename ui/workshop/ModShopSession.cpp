/*
 * Runs a visit to the workshop from entry to exit. enter() lists the owned vehicles that are out
 * and, behind a screen transition, opens the stage, the menu and the first vehicle; switching
 * replaces the shown set, and leaving puts the owned sets back in the world. Changes live only on
 * the shown set, whose save mask stays 0, until payMods() charges for them and stores it. The
 * points' price lines decide what counts as unpaid.
 */
#include "ui/workshop/ModShopSession.h"

#include <algorithm>

#include "career/MoneyRegistry.h"
#include "ui/MenuNavigator.h"
#include "ui/ToastMessage.h"
#include "core/persistence/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "core/text/Localization.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenTransition.h"
#include "ui/workshop/ModMenu.h"
#include "vehicles/fleet/OrbitRig.h"
#include "vehicles/unit/VehicleHost.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "ui/workshop/VehicleServiceArea.h"
#include "ui/workshop/WorkshopScene.h"
#include "core/runtime/HostRegistry.h"
#include "ui/workshop/ModShopHost.h"

using namespace engine;

// Returns instance and not the added component, so the component has to claim instance while it is
// being added.
ModShopSession* ModShopSession::getOrCreate() {
    if (!instance) GameObject::create("ModShopSession")->addComponent<ModShopSession>();
    return instance;
}

bool ModShopSession::behindTransition(std::function<void()> action) {
    return ScreenTransition::runCovered(std::move(action));
}

void ModShopSession::enter(VehicleServiceArea* from) {
    if (active) return;
    VehicleFleet* fleet = VehicleFleet::instance;
    if (!fleet) {
        Log::warning("Workshop without a vehicle fleet");
        return;
    }
    ownIndices.clear();
    for (const auto& set : fleet->vehiclesInstances)
        // A temporary set (a preview) is nobody's to modify.
        if (set && set->index >= 0) ownIndices.push_back(set->index);
    if (ownIndices.empty()) {
        Log::info("Workshop: no owned vehicle out to modify");
        return;
    }
    int company = host<ModShopHost>().companyVehicleOwnIndex();
    // A company vehicle among those out blocks the whole visit, not just itself: with 0 and 2 out,
    // company index 2 stops here, while 5 or -1 goes on.
    if (company >= 0 && std::find(ownIndices.begin(), ownIndices.end(), company) != ownIndices.end()) {
        if (ToastMessage::instance) ToastMessage::instance->showToast(Localization::translate("modify_company_vehicle"), 5.0f);
        return;
    }
    area = from;
    // Set before the transition starts, so a second enter() is refused while the screen is still
    // being covered.
    active = true;
    Ref<ModShopSession> self(this);
    // Without a transition to run it behind, the session must not stay marked as entered.
    if (!behindTransition([self] {
            if (ModShopSession* s = self.get()) s->openWorkshop();
        }))
        active = false;
}

void ModShopSession::openWorkshop() {
    if (VehicleServiceArea* a = area.get()) a->disableTrigger();
    if (WorkshopScene* stage = WorkshopScene::getInstance()) stage->show();
    // The menu first: the shown set's point buttons look for it when they start.
    ModMenu::ensureMenu();
    // Comes before the navigator shows the menu, whose onEnable() reads the name of the current
    // set.
    showVehicle(0);
    if (MenuNavigator* nav = MenuNavigator::instance) {
        nav->go(MenuNavigator::modMenu);
        // Nobody walks or drives on the stage: the on-screen controls would lie under the menu's
        // corner buttons. Seating the player on the way out brings the driving ones back.
        nav->hideInputViews();
    }
}

void ModShopSession::showVehicle(int index) {
    VehicleFleet* fleet = VehicleFleet::instance;
    if (!fleet || ownIndices.empty()) return;
    // An index outside the list is clamped: with three vehicles, 5 becomes 2. The list holds own
    // indices and not sets, so it outlives the despawning below.
    current = std::clamp(index, 0, int(ownIndices.size()) - 1);
    mods.clear();
    currentSet = nullptr;
    orbitCamera = nullptr;
    // Stores every live set but the one on show (save mask 0): its unpaid changes go with it.
    fleet->despawnSets(std::nullopt);
    WorkshopScene* stage = WorkshopScene::getInstance();
    const Transform* spawn = stage ? stage->vehicleSpawnPos.get() : nullptr;
    VehicleSet* set = fleet->spawnOwnedSetAt(ownIndices[size_t(current)], spawn);
    // On failure the session stays open without a set: the name is empty and there are no price
    // lines.
    if (!set) return;
    currentSet = set;
    // Keeps a later despawn from storing changes that haven't been paid for.
    set->saveBits = 0;
    for (int i = 0; i < set->partCount(); ++i)
        if (VehicleUnit* unit = set->part(i))
            for (ModPoint* p : unit->gameObject()->getComponentsInChildren<ModPoint>(true)) mods.emplace_back(p);
    orbitCamera = set->makeStageCamera();
}

// Collected afresh on each call from the points that still exist; the bill, hasUnpaidChanges() and
// payMods() all draw on it.
std::vector<ModPriceLine> ModShopSession::collectPriceLines() const {
    std::vector<ModPriceLine> lines;
    for (const auto& p : mods)
        if (ModPoint* point = p.get()) point->addPriceLines(lines);
    return lines;
}

VehicleSet* ModShopSession::getCurrentSet() const { return currentSet.get(); }

std::string ModShopSession::currentSetName() const {
    VehicleSet* set = currentSet.get();
    return set ? set->displayName() : std::string();
}

// Any line counts, even one with a price of 0.
bool ModShopSession::hasUnpaidChanges() const { return !collectPriceLines().empty(); }

void ModShopSession::switchTo(int index, std::function<void()> shown) {
    Ref<ModShopSession> self(this);
    behindTransition([self, index, shown = std::move(shown)] {
        ModShopSession* s = self.get();
        // The visit may have ended before the screen was covered, so active is tested again here.
        if (!s || !s->active) return;
        s->showVehicle(index);
        if (shown) shown();
    });
}

void ModShopSession::nextVehicle(std::function<void()> shown) {
    int n = int(ownIndices.size());
    // Wraps round: with three vehicles, 2 leads to (2 + 1) % 3 = 0. A single vehicle leads to
    // itself and is spawned anew, without its unpaid changes.
    if (n > 0) switchTo((current + 1) % n, std::move(shown));
}

void ModShopSession::previousVehicle(std::function<void()> shown) {
    int n = int(ownIndices.size());
    // Adding n keeps the left side from going negative: from 0 with three vehicles, (0 + 3 - 1) %
    // 3 = 2, where -1 % 3 would give -1.
    if (n > 0) switchTo((current + n - 1) % n, std::move(shown));
}

// Leaves without asking; confirmExit() is the way out that warns about unpaid changes.
void ModShopSession::exit() {
    Ref<ModShopSession> self(this);
    behindTransition([self] {
        if (ModShopSession* s = self.get()) s->finishExit();
    });
}

void ModShopSession::confirmExit() {
    if (!hasUnpaidChanges()) {
        exit();
        return;
    }
    if (!MessageDialog::instance) {
        Log::warning("Workshop: no dialog to confirm leaving with unpaid changes");
        return;
    }
    Ref<ModShopSession> self(this);
    MessageDialog::instance->askYesNo(
        Localization::translate("warning_modify_lost"),
        [self] {
            if (ModShopSession* s = self.get()) s->exit();
        },
        nullptr);
}

void ModShopSession::finishExit() {
    if (WorkshopScene* stage = WorkshopScene::instance) stage->hide();
    VehicleServiceArea* from = area.get();
    if (from) from->enableTrigger();
    mods.clear();
    currentSet = nullptr;
    orbitCamera = nullptr;
    if (VehicleFleet* fleet = VehicleFleet::instance) {
        // The shown set still has save mask 0, so it is not stored: unpaid changes are dropped.
        fleet->despawnSets(std::nullopt);
        fleet->spawnOwnedSets(static_cast<const Transform*>(nullptr));
        if (VehicleUnit* unit = fleet->findLiveDrivable()) {
            // Moves the vehicle before the player is seated, half a unit above the exit: y 10
            // becomes 10.5. Without an exit it stays where it was spawned.
            if (from && from->exit) {
                Transform* at = from->exit.get();
                unit->teleport(at->position() + Vector3::up() * 0.5f, at->rotation());
            }
            if (auto* drivable = dynamic_cast<DrivableVehicle*>(unit))
                host<ModShopHost>().seatPlayer(drivable);
        }
    }
    if (MenuNavigator::instance) MenuNavigator::instance->go(MenuNavigator::mainMenu);
    // Cleared last, so enter() is refused until the vehicles and the main menu are back.
    active = false;
}

// False means that nothing was spent or stored.
bool ModShopSession::payMods(int total) {
    VehicleSet* set = currentSet.get();
    if (!set || !MoneyRegistry::instance) return false;
    std::vector<ModPriceLine> lines = collectPriceLines();
    int sum = 0;
    for (const ModPriceLine& line : lines) sum += line.price;
    MoneyInfo& money = MoneyRegistry::instance->getMoney(MoneyType::Money);
    // The bill's total is checked and so is what the lines cost now: paying line by line must not
    // stop half way, leaving some lines paid and the set unstored.
    if (!money.canAfford(std::max(total, sum))) return false;
    for (const ModPriceLine& line : lines) money.spend(line.price, "VehicleMods", line.analyticsName());
    // The mask is raised for this one store only. Back at 0, changes made after paying are again
    // dropped unless they are paid for too.
    set->saveBits = 2;
    set->saveSet();
    set->saveBits = 0;
    if (ProfileManager::instance) ProfileManager::instance->save(true);
    return true;
}
