/*
 * Runs the map screen: which place, contract or list is shown, the camera behind the map image,
 * and the buttons that stand on the map's places. Selection goes through MapScreen::selectPoint,
 * which hides the old panels, refreshes the contract list and lets the fitting panel show the
 * place; showContract lays a contract over that selection, and deselect steps back. The place
 * panels add fast travel, the GPS target and, for company sites, offers that arrive step by step.
 * MapArea and the map buttons forward input to the one registered screen, and the openers enter it
 * through MenuNavigator.
 */
#include "ui/map/MapScreen.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "career/VideoOffer.h"
#include "career/CareerHost.h"
#include "career/CompanySite.h"
#include "career/ContractManager.h"
#include "career/ExperienceLevels.h"
#include "career/MapPoint.h"
#include "career/PlaceTrigger.h"
#include "career/TransportCompany.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderTexture.h"
#include "engine/services/AnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "environment/GameClock.h"
#include "environment/SleepMeter.h"
#include "environment/gps/GpsNavigator.h"
#include "environment/gps/MapCamera.h"
#include "environment/gps/RenderTextureImage.h"
#include "environment/player/Player.h"
#include "ui/LevelViews.h"
#include "ui/MenuNavigator.h"
#include "ui/map/ContractPanels.h"
#include "ui/map/MapUi.h"
#include "ui/map/RoutePreview.h"
#include "ui/map/WorldAnchoredUiPoint.h"
#include "ui/services/GarageUpgradePanel.h"
#include "ui/services/WinchService.h"
#include "vehicles/fleet/GarageArea.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/DrivableVehicle.h"

using engine::Vector3;

namespace {

void goMainMenu() {
    if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::mainMenu);
}

// The fleet's list can hold empty entries, so a list with elements does not yet mean a set is out.
bool anyLiveSet() {
    VehicleFleet* fleet = VehicleFleet::instance;
    if (!fleet) return false;
    return std::any_of(fleet->vehiclesInstances.begin(), fleet->vehiclesInstances.end(), [](const auto& s) { return bool(s); });
}

// Whether the driven vehicle or a unit it tows carries contract cargo.
bool carryingLoad(VehicleUnit* unit) {
    for (VehicleUnit* u = unit; u; u = u->towedUnit())
        if (u->isCarryingLoad()) return true;
    return false;
}

// The level falls back to 2 without an ExperienceLevels object. The lock view and the check in
// fastTravel() both use this, so they agree.
int fastTravelLevel() { return ExperienceLevels::instance ? ExperienceLevels::instance->minLevelToFastTravel : 2; }

}  // namespace

// --- place panel ---------------------------------------------------------------------------------

void MapLocationPanel::awake() {
    mapui::bind(fastTravelButton, this, &MapLocationPanel::fastTravel);
    mapui::bind(gpsButton, this, &MapLocationPanel::setGPS);
    mapui::bind(closeButton, this, &MapLocationPanel::close);
}

// A null point clears the stored place but leaves the name and the camera alone. Otherwise the
// camera moves to the place at its present zoom.
void MapLocationPanel::showPlace(MapPoint* point) {
    point_ = point;
    if (!point) return;
    mapui::setText(nameText, point->displayName());
    if (MapCamera* cam = MapCamera::instance) cam->moveTo(point->transform()->position(), cam->getZoom());
}

void MapLocationPanel::update() {
    LevelLockView* lock = fastTravelLockedView.get();
    if (!lock) return;
    lock->setRequiredLevel(fastTravelLevel());
    // The lock appears only while a vehicle is driven, because fastTravel() checks the level only
    // in that case.
    mapui::show(engine::Ref<engine::GameObject>(lock->gameObject()), !lock->isUnlocked() && DrivableVehicle::actual != nullptr);
}

void MapLocationPanel::close() {
    // Goes through the screen instead of hiding itself, so that the selection is cleared and the
    // contract list comes back.
    if (MapScreen* s = MapScreen::instance) s->selectPoint(nullptr);
}

// Straight-line distance from the driven vehicle, or else the player, to the nearest of the
// place's GPS transforms: 2500 units give 2.5. The result is infinity when there is no point, no
// start or no transform, and travelHere() turns that into 0.
float MapLocationPanel::distanceKm(const MapPoint* point) {
    if (!point) return std::numeric_limits<float>::infinity();
    std::optional<Vector3> from;
    if (DrivableVehicle* v = DrivableVehicle::actual) from = v->transform()->position();
    else if (Player* p = Player::instance) from = p->transform()->position();
    float best = std::numeric_limits<float>::infinity();
    if (!from) return best;
    for (engine::Transform* t : point->gpsTransforms()) best = std::min(best, (t->position() - *from).magnitude());
    return best / 1000.0f;
}

// Takes one of three ways: with no vehicle set out the player is moved at once, on foot with sets
// out the player is asked first, and in a vehicle the level, the cargo and a rewarded video come
// before the journey. Only the last one costs game time.
void MapLocationPanel::fastTravel() {
    MapPoint* point = point_.get();
    if (!point || !point->vehiclePos) return;
    // The callbacks below may run later, so they hold a Ref and look the point up again instead of
    // keeping the raw pointer.
    engine::Ref<MapPoint> target(point);
    CareerHost& ui = host<CareerHost>();
    if (!anyLiveSet()) {
        if (Player* p = Player::instance) p->teleport(point->vehiclePos.get(), Vector3::zero());
        goMainMenu();
        return;
    }
    if (!DrivableVehicle::actual) {
        ui.askYesNo(Localization::translate("fast_travel_player"), [target] {
                MapPoint* pt = target.get();
                if (!pt || !pt->vehiclePos) return;
                // A contract that brought its own vehicle is given up before the sets are put
                // away; other contracts keep running.
                if (ContractManager* m = ContractManager::instance)
                    if (m->actual && m->actual->hasVehicle()) m->finishContract(m->actual, ContractStatus::GiveUp);
                if (VehicleFleet* fleet = VehicleFleet::instance) fleet->putAwaySets(std::nullopt);
                if (Player* p = Player::instance) p->teleport(pt->vehiclePos.get(), Vector3::zero());
                goMainMenu();
            }, nullptr);
        return;
    }
    // Without an ExperienceLevels object this check is skipped and the journey is not held back.
    if (ExperienceLevels* levels = ExperienceLevels::instance)
        if (!levels->requireLevel(fastTravelLevel())) return;
    if (carryingLoad(DrivableVehicle::actual) && !host<AppHost>().developerMode()) {
        ui.showToast(Localization::translate("fast_travel_load"), 5.0f);
        return;
    }
    // The distance is measured when the reward arrives, from where the vehicle stands then, not
    // when the button was pressed.
    offerRewardedVideo(Localization::translate("fast_travel_msg"), "", [target] {
        if (MapPoint* pt = target.get()) travelHere(pt, distanceKm(pt));
    });
}

void MapLocationPanel::travelHere(MapPoint* point, float km) {
    if (!point || !point->vehiclePos) return;
    // An infinite distance would push the clock and the sleep meter to infinity, so it counts as
    // no distance and the journey takes no time.
    if (!std::isfinite(km) || km < 0.0f) km = 0.0f;
    engine::Ref<MapPoint> target(point);
    // The whole move happens inside the transition's callback, so the place and its vehicle
    // position are checked once more there.
    host<CareerHost>().screenTransition([target, km] {
        MapPoint* pt = target.get();
        if (!pt || !pt->vehiclePos) return;
        const double hours = SleepMeter::travelHoursPerKm * km;
        // Used for the sleep sum when there is no clock to ask.
        float clockSpeed = 1.0f / 30.0f;
        if (GameClock* clock = GameClock::instance) {
            clock->setTime(clock->getTime() + hours);
            clockSpeed = clock->speed;
        }
        // Turns clock hours back into running time before applying the meter's own speed: 2 hours
        // at a clock speed of 1/30 make 60, which is multiplied by sleep->speed. A clock speed of
        // 0 skips the step, as it would divide by zero.
        if (SleepMeter* sleep = SleepMeter::instance)
            if (clockSpeed > 0.0f) sleep->setSleep(sleep->getSleep() + static_cast<float>(hours / clockSpeed * sleep->speed));
        engine::Transform* to = pt->vehiclePos.get();
        // The driven vehicle is moved before the sets are despawned and spawned again. The player
        // then enters the drivable found afterwards, so the pointer used here must not be kept
        // beyond the respawn.
        if (DrivableVehicle* v = DrivableVehicle::actual) v->teleport(to->position(), to->rotation());
        if (VehicleFleet* fleet = VehicleFleet::instance) {
            fleet->despawnSets(std::nullopt);
            fleet->spawnOwnedSets(std::optional<VehicleFleet::Place>{});
            if (VehicleUnit* unit = fleet->findLiveDrivable())
                if (auto* d = dynamic_cast<DrivableVehicle*>(unit)) d->enterAsPlayer();
        }
        goMainMenu();
        engine::Log::info("Analytics FastTravel");
        // The journey is already done at this point, so a failing analytics call is only logged
        // and does not reach the transition.
        try {
            engine::AnalyticsService::instance().logEvent("FastTravel");
        } catch (const std::exception& e) {
            engine::Log::error("Analytics FastTravel failed: ", e.what());
        }
    });
}

// Hands the navigator the id of the placed object, not a pointer to the point. Without a point or
// a navigator nothing changes.
void MapLocationPanel::setGPS() {
    MapPoint* point = point_.get();
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    if (!point || !gps) return;
    PlaceRef place;
    place.objectId = host<CareerHost>().placedObjectId(point->gameObject());
    gps->setUserTarget(place);
}

// --- travel-point panel --------------------------------------------------------------------------

void TravelPointView::showPlace(MapPoint* point) {
    MapLocationPanel::showPlace(point);
    // The previous place's routine is dropped first, so its remaining offers cannot end up in the
    // new list.
    routine_.reset();
    offers_.clear();
    auto* site = dynamic_cast<CompanySite*>(point);
    if (!site) return;
    routine_ = site->offerContracts();
    mapui::show(loadView, true);
    // The offers are empty here, so this clears the rows of the place shown before; update() then
    // adds the new ones as they come.
    if (contractsView) contractsView->setContracts(offers_);
}

// Advances the offers by one step per update, which spreads the work over frames. The loading sign
// goes away at the step that reports the end.
void TravelPointView::update() {
    MapLocationPanel::update();
    if (!routine_) return;
    if (routine_->next() == OfferRoutine::Step::End) {
        routine_.reset();
        mapui::show(loadView, false);
        return;
    }
    // A step may yield nothing, an accepted contract or one already listed; those are passed over.
    // The search compares pointers.
    const std::shared_ptr<Contract>& c = routine_->current();
    if (c && !c->accepted && contractsView &&
        std::find(contractsView->contracts().begin(), contractsView->contracts().end(), c) == contractsView->contracts().end())
        contractsView->addContract(c);
}

// Dropping the routine ends the search for offers when the panel is hidden; showPlace() has to
// start a new one.
void TravelPointView::onDisable() {
    routine_.reset();
    if (RoutePreview* r = RoutePreview::instance) r->clearPreview();
}

// --- screen --------------------------------------------------------------------------------------

void MapScreen::awake() {
    instance = this;
    mapui::bind(closeButton, this, &MapScreen::close);
    mapui::bind(contractsButton, this, &MapScreen::showContracts);
}

void MapScreen::onDestroy() {
    // Only the registered screen clears the pointer, so destroying an older one does not
    // unregister its successor.
    if (instance == this) instance = nullptr;
}

bool MapScreen::isOpen() const { return gameObject()->activeInHierarchy(); }

// The menu is switched first, because onEnable() clears the selection and would undo a point
// chosen earlier. If the navigator refuses, nothing is selected.
void MapScreen::open(MapPoint* point) {
    MenuNavigator* nav = MenuNavigator::instance;
    if (!nav || !nav->go(MenuNavigator::mapMenu)) return;
    if (point && instance) instance->selectPoint(point);
}

void MapScreen::onEnable() {
    if (MapCamera* cam = MapCamera::instance) cam->setViewOpen(true);
    // Comes before the centring: with a contract still open, deselect() shows its place again and
    // moves the camera there, and centerOnPlayer() must have the last word.
    deselect();
    if (MapCamera* cam = MapCamera::instance) cam->centerOnPlayer();
}

void MapScreen::onDisable() {
    if (MapCamera* cam = MapCamera::instance) cam->setViewOpen(false);
    // A drag cut off by closing the map would otherwise leave the flag set, and click() would
    // ignore taps.
    dragging = false;
}

MapLocationPanel* MapScreen::panelFor(MapPoint* point) const {
    if (!point) return nullptr;
    // A missing special panel is no error: the point falls through to the checks below and at last
    // to the plain panel, which may itself be null.
    if (dynamic_cast<GarageArea*>(point) && garagePointUI) return garagePointUI.get();
    // Company sites and the depot list their offers; everything else (a fuel station among them,
    // although a company site) has the plain panel.
    if (dynamic_cast<CompanySite*>(point) && point->kind() != PointKind::FuelStation && travelPointUI)
        return travelPointUI.get();
    return mapPointUI.get();
}

void MapScreen::hidePlacePanels() {
    for (MapLocationPanel* p : {static_cast<MapLocationPanel*>(mapPointUI.get()), static_cast<MapLocationPanel*>(travelPointUI.get()),
                                static_cast<MapLocationPanel*>(garagePointUI.get())})
        if (p) mapui::show(engine::Ref<engine::GameObject>(p->gameObject()), false);
}

void MapScreen::selectPoint(MapPoint* point) {
    // Selecting the same place again does nothing, but null is always carried out, so
    // selectPoint(nullptr) also serves to refresh the contract list.
    if (point && point == selected_.get()) return;
    selected_ = point;
    hideContract();
    if (contractsView) {
        if (ContractManager* m = ContractManager::instance) {
            // The contracts are loaded on first need. The view then sorts the manager's own list
            // by value, not a copy of it.
            if (!m->contracts) m->loadContracts();
            if (m->contracts) contractsView->setContracts(*m->contracts);
        }
        // The general contract list is visible only while no place is selected.
        mapui::show(engine::Ref<engine::GameObject>(contractsView->gameObject()), point == nullptr);
    }
    hidePlacePanels();
    if (MapLocationPanel* panel = panelFor(point)) {
        mapui::show(engine::Ref<engine::GameObject>(panel->gameObject()), true);
        panel->showPlace(point);
    }
}

// Leaves selected_ untouched, so that deselect() can return to the place whose list the contract
// was opened from.
void MapScreen::showContract(const std::shared_ptr<Contract>& c) {
    if (!c) return;
    contract = c;
    if (RoutePreview* r = RoutePreview::instance) {
        MapPoint* from = c->start.resolvePoint();
        MapPoint* to = c->end.resolvePoint();
        // Both ends must resolve to points for a preview; otherwise only a warning is logged and
        // the details still open.
        if (from && to) r->showContractRoute(from->gpsTransforms(), to->gpsTransforms());
        else engine::Log::warning("Route preview: the contract's places are not on the map");
    }
    if (contractView) {
        contractView->setContract(c);
        mapui::show(engine::Ref<engine::GameObject>(contractView->gameObject()), true);
    }
    if (contractsView) mapui::show(engine::Ref<engine::GameObject>(contractsView->gameObject()), false);
    hidePlacePanels();
}

void MapScreen::hideContract() {
    // Also takes the mark off the contract's row, since the rows compare themselves with this
    // pointer in every update.
    contract.reset();
    if (RoutePreview* r = RoutePreview::instance) r->clearPreview();
    if (contractView) mapui::show(engine::Ref<engine::GameObject>(contractView->gameObject()), false);
}

// Goes back one level: from an open contract to the place selected before it, and from a place to
// the general list. The null call in between is needed because selectPoint() ignores a point that
// is already selected.
void MapScreen::deselect() {
    if (contract) {
        MapPoint* p = selected_.get();
        selectPoint(nullptr);
        selectPoint(p);
        return;
    }
    selectPoint(nullptr);
}

// The depot is treated as a selected place, so its contracts appear in a place panel and not in
// the general list.
void MapScreen::showContracts() {
    if (TransportCompanyDepot* depot = TransportCompanyDepot::instance) selectPoint(depot);
}

void MapScreen::close() { goMainMenu(); }

void MapScreen::winch() {
    WinchService* service = WinchService::instance;
    // Checked before the map is closed, so an unavailable winch leaves the map open.
    if (!service || !service->isAvailable()) return;
    close();
    service->requestWinch();
}

void MapScreen::dragBy(engine::Vector2 delta) {
    // The camera gets the opposite of the pointer's movement: a drag of 10 to the right is passed
    // on as -10.
    if (MapCamera* cam = MapCamera::instance) cam->drag(delta * -1.0f);
}

void MapScreen::scroll(float deltaY) {
    // One unit of scrolling changes the zoom argument by 0.1, with the sign turned round.
    if (MapCamera* cam = MapCamera::instance) cam->zoomBy(deltaY * -0.1f);
}

void MapScreen::click() {
    // A click that comes while a drag is running belongs to the drag and keeps the selection.
    if (!dragging) deselect();
}

// Runs in every update and adds only what is missing, so places that appear later get their button
// too.
void MapScreen::makePointButtons() {
    if (!pointButtonBase) return;
    std::erase_if(buttonPoints_, [this](const engine::Ref<MapPoint>& p) { return !p; });
    // Walks the kinds by number up to and including TransportCompany; a kind placed after it in
    // the enum would get no button.
    for (int k = 0; k <= static_cast<int>(PointKind::TransportCompany); ++k) {
        for (MapPoint* point : MapPoint::pointsOf(static_cast<PointKind>(k))) {
            // The address alone is not enough: buttons_ still holds addresses of points that are
            // gone, and a new point may be created at one of them. A live reference to the same
            // point proves that its button exists.
            if (buttons_.count(point) && std::any_of(buttonPoints_.begin(), buttonPoints_.end(),
                                                     [point](const auto& r) { return r.get() == point; }))
                continue;
            buttons_.insert(point);
            buttonPoints_.emplace_back(point);
            engine::GameObject* ui = engine::instantiate(pointButtonBase->gameObject(), pointButtonBase->transform()->parent());
            ui->setActive(true);
            if (auto* b = ui->getComponent<MapPointButton>()) b->bindPoint(point);
            engine::GameObject* anchor = engine::GameObject::create("MapButton", point->transform());
            // The anchor is switched off while it is built, so the component becomes active only
            // once its group, UI and flags are set.
            anchor->setActive(false);
            auto* p = anchor->addComponent<WorldAnchoredUiPoint>();
            p->group = "Map";
            p->UI = engine::RectTransform::of(ui);
            p->projectOnZ = true;
            p->keepClear = true;  // places close together (the garage beside the shop) stay readable
            anchor->setActive(true);
        }
    }
}

void MapScreen::update() {
    if (MapCamera* cam = MapCamera::instance) {
        cam->setViewOpen(true);
        if (image) {
            int w = 1, h = 1;
            // The texture is asked for at the image's present size in pixels, so a change of the
            // image's size is followed at the next update.
            RenderTextureImage::pixelSize(*image, w, h);
            auto texture = cam->getRenderTexture(w, h);
            // Assigned only when the camera hands out a different texture.
            if (texture && image->texture() != texture) image->setTexture(texture);
        }
    }
    // These two views are kept hidden in every update, so switching them on elsewhere does not
    // last.
    mapui::show(employeView, false);
    mapui::show(autonomousView, false);
    mapui::show(winchButton, WinchService::instance && WinchService::instance->isAvailable());
    mapui::show(skinsButton, Player::instance && Player::instance->isActive());
    makePointButtons();
}

// --- map area ------------------------------------------------------------------------------------

void MapArea::onBeginDrag(engine::PointerEventData&) {
    if (MapScreen* s = MapScreen::instance) s->beginDrag();
}
void MapArea::onDrag(engine::PointerEventData& e) {
    if (MapScreen* s = MapScreen::instance) s->dragBy(e.delta);
}
void MapArea::onEndDrag(engine::PointerEventData&) {
    if (MapScreen* s = MapScreen::instance) s->endDrag();
}
void MapArea::onScroll(engine::PointerEventData& e) {
    if (MapScreen* s = MapScreen::instance) s->scroll(e.scrollDelta.y);
}
void MapArea::onPointerClick(engine::PointerEventData&) {
    if (MapScreen* s = MapScreen::instance) s->click();
}

// --- map button ----------------------------------------------------------------------------------

void MapPointButton::awake() { mapui::bind(button, this, &MapPointButton::press); }

// Also puts the kind and the place's name into the object's name, which tells the copies of the
// one template apart.
void MapPointButton::bindPoint(MapPoint* p) {
    point = p;
    if (p) {
        gameObject()->setName("Point_" + pointKindName(p->kind()) + "_" + p->gameObject()->name());
        mapui::setText(label, p->displayName());
    }
}

void MapPointButton::press() {
    MapScreen* s = MapScreen::instance;
    // The button can outlive its place, so the reference is tested before use.
    if (s && point) s->selectPoint(point.get());
}

// --- openers -------------------------------------------------------------------------------------

void MapOpener::awake() { mapui::bind(mapPress, this, &MapOpener::openMap); }

// Adds the map only when no menu of that name is registered, so several openers can share one map
// menu.
void MapOpener::start() {
    // The navigator shows one menu at a time; the map is one of them.
    if (MenuNavigator* nav = MenuNavigator::instance)
        if (mapMenu && !nav->getMenu(mapMenu->name())) nav->addMenu(mapMenu.get());
}

void MapOpener::update() {
    MenuNavigator* nav = MenuNavigator::instance;
    if (!nav) return;
    // Read once before the key is handled, so a single press either opens or closes the map and
    // never does both. In other menus the key does nothing.
    const bool onMain = nav->isShown(MenuNavigator::mainMenu);
    mapui::show(mapButton, onMain);
    if (!engine::Input::getKeyDown(engine::KeyCode::N)) return;
    if (onMain) MapScreen::open();
    else if (nav->isShown(MenuNavigator::mapMenu)) goMainMenu();
}

void PlaceOffice::update() {
    if (!PlaceTrigger::triggered(gameObject(), true)) return;
    // The place is looked up through the parents, so an office has to sit below its MapPoint to
    // open anything.
    MapPoint* point = getComponentInParent<MapPoint>();
    MenuNavigator* nav = MenuNavigator::instance;
    // Not over another screen the player is busy with.
    if (!point || !nav || !nav->isShown(MenuNavigator::mainMenu)) return;
    MapScreen::open(point);
}
