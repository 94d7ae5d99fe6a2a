/*
 * Runs a shop visit from entry to leaving or buying. open resolves the shop's ids and starts a
 * screen transition; enterShowroom, leaveShowroom and finishPurchase do the visible changes as
 * transition callbacks. `vehicles` and `index` say which catalogue entry is shown, while `current`
 * is the copy spawned on the stand, and a purchase needs both. `open_` guards the visit as a
 * whole, and `buying_` covers the time between payment and hand-over.
 */
#include "ui/services/VehicleShowroom.h"

#include <cstdio>

#include "career/AdsManager.h"
#include "career/ExperienceLevels.h"
#include "career/GarageManager.h"
#include "career/MoneyRegistry.h"
#include "career/TransportCompany.h"
#include "core/persistence/ProfileManager.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "environment/player/Player.h"
#include "ui/MenuNavigator.h"
#include "ui/MessageDialog.h"
#include "ui/PauseScreens.h"
#include "ui/ScreenTransition.h"
#include "ui/services/VehicleShopPoint.h"
#include "ui/workshop/WorkshopScene.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/VehicleUnit.h"
#include "vehicles/workshop/VehiclePaintSlots.h"

using engine::GameObject;
using engine::Log;
using engine::Ref;

VehicleShowroom* VehicleShowroom::getOrCreate() {
    // The new component claims `instance` in awake, which is why the return reads the static
    // rather than the result of addComponent.
    if (!instance) GameObject::create("VehicleShowroom")->addComponent<VehicleShowroom>();
    return instance;
}

namespace {
void notice(const char* key) {
    if (MessageDialog* m = MessageDialog::instance) m->showOk(Localization::translate(key), nullptr);
    else Log::info("Message: ", Localization::translate(key));
}

// The shop's menu joins the navigator the first time a shop is visited.
void ensureMenu() {
    MenuNavigator* nav = MenuNavigator::instance;
    // Once the navigator knows the menu, later visits reuse it and no second canvas is made.
    if (!nav || nav->getMenu(MenuNavigator::shopMenu)) return;
    const GameObject* tpl = engine::Resources::load<GameObject>(VehicleShowroom::menuTemplatePath);
    if (!tpl) {
        Log::error("Missing ", VehicleShowroom::menuTemplatePath);
        return;
    }
    GameObject* canvas = engine::instantiate(tpl);
    canvas->setActive(true);
    engine::Transform* menu = canvas->transform()->find(MenuNavigator::shopMenu);
    if (menu) nav->addMenu(menu->gameObject());
}
}  // namespace

void VehicleShowroom::open(VehicleShopPoint* from) {
    if (open_ || !from) return;
    VehicleFleet* fleet = VehicleFleet::instance;
    if (!fleet) return;
    // The list is built locally, so a shop with no known vehicle leaves the showroom's state
    // untouched.
    std::vector<Ref<VehicleSet>> sets;
    for (const std::string& id : from->vehicles)
        if (VehicleSet* s = fleet->findCatalogueSet(id)) sets.emplace_back(s);
    if (sets.empty()) {
        Log::warning("The shop ", from->gameObject()->name(), " has no vehicle the catalogue knows");
        return;
    }
    shop = from;
    vehicles = std::move(sets);
    Ref<VehicleShowroom> self(this);
    // The visit counts as open only if the transition accepts the callback; otherwise a later
    // trigger can try again.
    if (ScreenTransition::runCovered([self] {
            if (VehicleShowroom* s = self.get()) s->enterShowroom();
        }))
        open_ = true;
}

void VehicleShowroom::enterShowroom() {
    if (Player* p = Player::instance) p->disable();
    if (WorkshopScene* stage = WorkshopScene::getInstance()) stage->show();
    // This resets `index` before the menu is opened, so a menu that refreshes on being enabled
    // reads the first vehicle and not the position left from an earlier visit.
    showVehicle(0);
    ensureMenu();
    if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::shopMenu);
}

VehicleSet* VehicleShowroom::getCurrentVehicle() const {
    if (vehicles.empty()) return nullptr;
    // Returns the catalogue entry, not the spawned copy in `current`. The remainder keeps an index
    // left from a longer list in range: 4 with three vehicles gives 1.
    return vehicles[size_t(index) % vehicles.size()].get();
}

void VehicleShowroom::showVehicle(int i) {
    VehicleFleet* fleet = VehicleFleet::instance;
    const int n = int(vehicles.size());
    if (!fleet || n == 0) return;
    // Wraps in both directions, because the C++ remainder keeps the sign: with n = 3, i = 3 gives
    // 0, and i = -1 gives -1, then 2.
    index = ((i % n) + n) % n;
    fleet->despawnSets(std::nullopt);
    // Cleared before spawning, so that if the spawn fails `current` stays null and purchase
    // refuses to take money.
    current = nullptr;
    camera = nullptr;
    VehicleSet* shown = getCurrentVehicle();
    if (!shown) return;
    WorkshopScene* stage = WorkshopScene::getInstance();
    VehicleSet* set = fleet->spawnTemporarySet(shown->id, stage ? stage->vehicleSpawnPos.get() : nullptr);
    if (!set) return;
    current = set;
    // Each vehicle starts out white; a colour picked for the one before is not carried over.
    setPaintColor(engine::Color::white());
    camera = set->makeStageCamera();
}

void VehicleShowroom::showNext() { showVehicle(index + 1); }
void VehicleShowroom::showPrevious() { showVehicle(index + int(vehicles.size()) - 1); }

std::string VehicleShowroom::paintConfig(engine::Color c) {
    // Clamping keeps each channel within 0 to 255, so it prints as exactly two digits and the six
    // digits plus terminator fit the buffer. Red 1, green 0.2, blue 0 becomes "Paint,color:c =
    // #FF3300".
    auto byte = [](float v) { return engine::Mathf::roundToInt(engine::Mathf::clamp01(v) * 255.0f); };
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return std::string("Paint,color:c = #") + hex;
}

void VehicleShowroom::setPaintColor(engine::Color color) {
    VehicleSet* set = current.get();
    if (!set) return;
    const std::string config = paintConfig(color);
    // The colour goes to every part of the set, both as a config string and, where the part has
    // paint slots, into slot 0 with its skin kept.
    for (int i = 0; i < set->partCount(); ++i) {
        VehicleUnit* unit = set->part(i);
        if (!unit) continue;
        unit->applyConfigString(config);
        if (auto* paint = unit->gameObject()->getComponentInChildren<VehiclePaintSlots>(true))
            paint->setPaint(0, paint->getPaint(0).skinId, color);
    }
}

void VehicleShowroom::putPlayerAtShop() {
    Player* p = Player::instance;
    if (!p) return;
    VehicleShopPoint* s = shop.get();
    engine::Transform* at = s ? (s->playerAreaPos ? s->playerAreaPos.get() : s->transform()) : nullptr;
    if (at) p->teleport(at, at->forward() * 2.0f);
    // Runs even when the shop is gone and no teleport happened, because enterShowroom disabled the
    // player and nothing else here enables it again.
    p->enable();
}

void VehicleShowroom::exit() {
    Ref<VehicleShowroom> self(this);
    ScreenTransition::runCovered([self] {
        if (VehicleShowroom* s = self.get()) s->leaveShowroom();
    });
}

void VehicleShowroom::leaveShowroom() {
    // Checked inside the callback, since the visit may have ended between the exit request and
    // this point.
    if (!open_) return;
    if (WorkshopScene* stage = WorkshopScene::instance) stage->hide();
    if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::mainMenu);
    putPlayerAtShop();
    if (VehicleFleet* fleet = VehicleFleet::instance) {
        // The unowned display set is removed before the owned ones come back. The cast gives the
        // null argument a definite Transform pointer type for overload resolution.
        fleet->despawnSets(std::nullopt);
        fleet->spawnOwnedSets(static_cast<const engine::Transform*>(nullptr));
    }
    current = nullptr;
    camera = nullptr;
    open_ = false;
}

void VehicleShowroom::buy() {
    VehicleSet* set = getCurrentVehicle();
    if (!open_ || !set) return;
    // A missing garage, level or company manager does not block the sale; its check is simply
    // passed over.
    if (GarageManager* garage = GarageManager::instance; garage && !garage->hasFreeSpace()) {
        notice("no_garage_space");
        return;
    }
    if (ExperienceLevels* levels = ExperienceLevels::instance; levels && !levels->requireLevel(set->minLevel)) return;
    TransportCompanyRegistry* registry = TransportCompanyRegistry::instance;
    // Without a company vehicle the sale goes straight through. With one, only sets of type
    // Vehicle can be bought, and the player is asked first because finishPurchase releases the
    // company.
    if (!registry || !registry->getCompanyVehicle()) {
        purchase();
        return;
    }
    if (set->type != VehicleSetType::Vehicle) {
        notice("employee_buy_trailer");
        return;
    }
    Ref<VehicleShowroom> self(this);
    if (MessageDialog* m = MessageDialog::instance)
        m->askYesNo(Localization::translate("employee_buy_vehicle_msg"), [self] {
            if (VehicleShowroom* s = self.get()) s->purchase();
        }, nullptr);
}

bool VehicleShowroom::purchase() {
    VehicleSet* set = getCurrentVehicle();
    MoneyRegistry* money = MoneyRegistry::instance;
    // Checked again here because the dialog's answer arrives later, when the visit may be over.
    // `buying_` stops a second press from paying twice before the hand-over.
    if (!open_ || buying_ || !set || !current || !money) return false;
    // Paid only when the hand-over can follow: a running transition would drop it after the money went.
    if (ScreenTransition::instance && ScreenTransition::instance->isRunning()) return false;
    if (!money->getMoney(MoneyType::Money).spend(set->value, "Vehicle", set->brandName + "_" + set->modelName)) return false;
    buying_ = true;
    Ref<VehicleShowroom> self(this);
    ScreenTransition::runCovered([self] {
        if (VehicleShowroom* s = self.get()) s->finishPurchase();
    });
    return true;
}

void VehicleShowroom::finishPurchase() {
    // Reset first, whatever managers exist below, so the next purchase is not blocked.
    buying_ = false;
    if (AdsManager* ads = AdsManager::instance) ads->requestInterstitial();
    if (WorkshopScene* stage = WorkshopScene::instance) stage->hide();
    if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::mainMenu);
    putPlayerAtShop();
    if (TransportCompanyRegistry* registry = TransportCompanyRegistry::instance) registry->releaseCompany();
    VehicleFleet* fleet = VehicleFleet::instance;
    VehicleSet* bought = current.get();
    if (fleet && bought) {
        // The order matters: the set becomes owned, the owned sets of its type are put away, and
        // only then is its own flag raised. Raising the flag earlier could let putAwaySets undo
        // it. Unlike leaveShowroom, this path does not call despawnSets, as the set on the stand
        // is the one handed over.
        fleet->addOwnedSet(bought);
        fleet->putAwaySets(fleet->ownIndicesOfType(bought->type));
        VehicleFleet::setInstanceFlag(bought->index, true);
        VehicleShopPoint* s = shop.get();
        fleet->spawnOwnedSets(s ? s->vehicleCenter.get() : nullptr);
    }
    // Saved after the company release and the fleet changes, so the profile is written with both
    // already made.
    if (ProfileManager* pm = ProfileManager::instance) pm->save(true);
    if (RateAppPrompt* prompt = RateAppPrompt::instance) prompt->show();
    current = nullptr;
    camera = nullptr;
    open_ = false;
}
