// The career's seams: the screens, the clock and the world it asks for, the fleet and the vehicle
// units it loads and unloads, and the adverts' clock locks and countdown.
#include <memory>

#include "app/GameHosts.h"
#include "career/AdsHost.h"
#include "career/CareerHost.h"
#include "career/CargoHost.h"
#include "career/Contract.h"
#include "career/GpsTargetHost.h"
#include "environment/gps/GpsNavigator.h"
#include "engine/core/Transform.h"
#include "core/runtime/HostRegistry.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "environment/GameClock.h"
#include "environment/player/Player.h"
#include "ui/AdCountdownScreen.h"
#include "ui/MessageDialog.h"
#include "ui/PauseScreens.h"
#include "ui/ScreenTransition.h"
#include "ui/ToastMessage.h"
#include "ui/services/TransportCompanySelectScreen.h"
#include "vehicles/areas/ParkingArea.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/CargoAreaType.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/VehicleUnit.h"
#include "vehicles/workshop/VehiclePaintSlots.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"

namespace {

// Every call looks up its screen or world object afresh through the static instance and keeps no
// pointer between calls, so the host stays usable while those objects come and go with the scenes.
struct GameCareerHost final : CareerHost {
    // Stands in where the message, question, toast or company screen is absent. Callbacks are
    // moved into it as well, so what becomes of them without a dialog is decided by
    // CareerHost::Null and not here.
    CareerHost::Null without;
    void showOk(const std::string& text) override {
        if (MessageDialog* d = MessageDialog::instance) d->showOk(text, nullptr);
        else without.showOk(text);
    }
    void showMessage(const std::string& text, std::function<void()> closed) override {
        if (MessageDialog* d = MessageDialog::instance) d->showOk(text, std::move(closed));
        else without.showMessage(text, std::move(closed));
    }
    void askYesNo(const std::string& text, std::function<void()> yes, std::function<void()> no) override {
        if (MessageDialog* d = MessageDialog::instance) d->askYesNo(text, std::move(yes), std::move(no));
        else without.askYesNo(text, std::move(yes), std::move(no));
    }
    bool dialogShown() override { return MessageDialog::instance && MessageDialog::instance->isShown(); }
    void showToast(const std::string& text, float seconds) override {
        if (ToastMessage* t = ToastMessage::instance) t->showToast(text, seconds);
        else without.showToast(text, seconds);
    }
    // With no transition screen the action runs at once, before this call returns, so the caller's
    // work is done either way. Callers must therefore not count on the action running later. An
    // empty action is skipped on that path.
    void screenTransition(std::function<void()> action) override {
        if (ScreenTransition* t = ScreenTransition::instance) t->startTransition(std::move(action));
        else if (action) action();
    }
    double currentTime() override { return GameClock::currentTime(); }
    // An inactive player object, or one under an inactive parent, counts as nobody on foot, just
    // like no player at all. The speed is the length of the player's speed vector, so it carries
    // no direction and is not negative.
    std::optional<Visitor> playerOnFoot() override {
        Player* p = Player::instance;
        if (!p || !p->gameObject()->activeInHierarchy()) return std::nullopt;
        return Visitor{p->transform()->position(), p->getSpeed().magnitude()};
    }
    // A vehicle without a rigidbody is still reported, with speed 0, so an empty result means only
    // that no vehicle is the actual one.
    std::optional<Visitor> drivenVehicle() override {
        DrivableVehicle* v = DrivableVehicle::actual;
        if (!v) return std::nullopt;
        engine::Rigidbody* body = v->body.get();
        return Visitor{v->transform()->position(), body ? body->velocity().magnitude() : 0.0f};
    }
    // The search climbs the parents, inactive ones included, so a child of a placed object, such
    // as a trigger below it, yields the id of the whole object. An empty string covers both a null
    // object and one that belongs to no placed object.
    std::string placedObjectId(const engine::GameObject* object) override {
        WorldObject* w = object ? object->getComponentInParent<WorldObject>(true) : nullptr;
        return w ? w->id : std::string();
    }
    void openCompanySelect() override {
        if (TransportCompanySelectScreen* s = TransportCompanySelectScreen::instance) s->open();
        else without.openCompanySelect();
    }
    // Searches loaded objects only: null can mean an unknown id, an object not loaded at the
    // moment, or no map store. Callers should treat it as absent for now, not as deleted.
    engine::GameObject* findPlacedObject(const std::string& id) override {
        WorldMapStore* store = WorldMapStore::instance;
        WorldObject* w = store ? store->findLoadedObject(id) : nullptr;
        return w ? w->gameObject() : nullptr;
    }
    void askForRating() override {
        if (RateAppPrompt* prompt = RateAppPrompt::instance) prompt->show();
    }
};

// Units cross the CargoHost interface as plain components. A null pointer or a component of
// another kind comes out as null, so the one check in each method below covers both cases.
VehicleUnit* unitOf(engine::Component* c) { return dynamic_cast<VehicleUnit*>(c); }

// The switch has no default, which lets a compiler warn when a new area type is not listed. None
// and any value outside the list share the final return.
const char* areaName(CargoAreaType t) {
    switch (t) {
        case CargoAreaType::Bus: return "Bus";
        case CargoAreaType::Truck: return "Truck";
        case CargoAreaType::Trailer: return "Trailer";
        case CargoAreaType::TrailerLong: return "TrailerLong";
        case CargoAreaType::None: break;
    }
    return "None";
}

// Answers from the fleet and its units. With no fleet, or a component that is not a vehicle unit,
// queries give false, zero, "None" or an empty result and commands do nothing; isStopped is the
// exception.
struct GameCargoHost final : CargoHost {
    static VehicleFleet* fleet() { return VehicleFleet::instance; }
    // Copies a set's data into the form the career works with. The values are given by position,
    // so their order must follow the one SetInfo expects; a swap of two numbers such as maxBulk
    // and maxWeight could compile unnoticed.
    static SetInfo info(const VehicleSet& s) {
        return SetInfo{s.index, s.id, s.displayName(), s.type == VehicleSetType::Trailer, s.compatibleLoads, s.maxBulk, s.maxWeight, s.uvGroup, s.icon};
    }
    // Flattens the live sets into their units, in fleet order and then part order. Entries whose
    // set is gone and empty part slots are skipped, so the list holds no null. The pointers own
    // nothing and should not be kept beyond the life of the sets.
    std::vector<engine::Component*> liveUnits() override {
        std::vector<engine::Component*> out;
        if (VehicleFleet* f = fleet())
            for (auto& s : f->vehiclesInstances)
                if (VehicleSet* set = s.get())
                    for (int i = 0; i < set->partCount(); ++i)
                        if (VehicleUnit* u = set->part(i)) out.push_back(u);
        return out;
    }
    bool canTakeContract(engine::Component* u, const Contract& c) override { return unitOf(u) && unitOf(u)->canTakeContract(c); }
    // Compares the uid and not the address, so a separate Contract object with the same uid still
    // matches what the unit carries.
    bool carriesContract(engine::Component* u, const Contract& c) override {
        VehicleUnit* v = unitOf(u);
        return v && v->contract && v->contract->uid == c.uid;
    }
    float loadCargo(engine::Component* u, const std::shared_ptr<Contract>& c, bool skipped) override {
        return unitOf(u) ? unitOf(u)->loadCargo(c, skipped) : 0.0f;
    }
    float deliverCargo(engine::Component* u, const Contract& c, bool skipped) override {
        return unitOf(u) ? unitOf(u)->deliverCargo(c, skipped) : 0.0f;
    }
    int loadXpBonus(engine::Component* u, const Contract& c) override { return unitOf(u) ? unitOf(u)->loadXpBonus(c) : 0; }
    std::string areaTypeName(engine::Component* u) override { return unitOf(u) ? areaName(unitOf(u)->areaType) : "None"; }
    // A component that is no unit counts as stopped, so a check that waits for a standstill is not
    // held up by it.
    bool isStopped(engine::Component* u) override { return !unitOf(u) || unitOf(u)->isStopped(); }
    // The ParkingArea has to sit on the given object itself, unlike placedObjectId, which also
    // searches the parents.
    bool areaHolds(engine::GameObject* area, engine::Component* u) override {
        ParkingArea* a = area ? area->getComponent<ParkingArea>() : nullptr;
        return a && a->contains(unitOf(u));
    }
    void setAreaValid(engine::GameObject* area, bool valid) override {
        if (ParkingArea* a = area ? area->getComponent<ParkingArea>() : nullptr) a->valid = valid;
    }
    bool hasLiveDrivable() override { return fleet() && fleet()->findLiveDrivable(); }
    // Goes from the live drivable unit to the group it belongs to. The result is empty when there
    // is no such unit, or when its group is missing or is not a VehicleSet.
    std::optional<SetInfo> liveDrivableSet() override {
        VehicleUnit* d = fleet() ? fleet()->findLiveDrivable() : nullptr;
        auto* set = d ? dynamic_cast<VehicleSet*>(d->group()) : nullptr;
        return set ? std::optional<SetInfo>(info(*set)) : std::nullopt;
    }
    float drivenLoadFor(const Contract& c) override {
        VehicleUnit* d = fleet() ? fleet()->findLiveDrivable() : nullptr;
        return d ? d->loadedBulkFor(c) : 0.0f;
    }
    // The range is checked before the fleet is asked: with three owned sets, 0 to 2 go through,
    // while -1 and 3 give an empty result.
    std::optional<SetInfo> ownedSet(int ownIndex) override {
        VehicleSet* s = fleet() && ownIndex >= 0 && ownIndex < fleet()->ownedCount() ? fleet()->getOwnedSet(ownIndex) : nullptr;
        return s ? std::optional<SetInfo>(info(*s)) : std::nullopt;
    }
    std::optional<SetInfo> catalogueSet(const std::string& id) override {
        VehicleSet* s = fleet() ? fleet()->findCatalogueSet(id) : nullptr;
        if (!s) return std::nullopt;
        SetInfo i = info(*s);
        // A catalogue entry is a model and not a possession, so the index copied by info is
        // replaced by -1. The other methods agree: ownedSet and removeOwnedSet turn negative
        // indices away and liveOwnIndices leaves them out.
        i.ownIndex = -1;
        return i;
    }
    std::vector<SetInfo> catalogueSetsForLoad(LoadType load) override {
        std::vector<SetInfo> out;
        if (fleet())
            for (VehicleSet* s : fleet()->catalogueSetsForLoad(load)) {
                SetInfo i = info(*s);
                i.ownIndex = -1;
                out.push_back(i);
            }
        return out;
    }
    std::vector<int> ownIndicesForLoad(LoadType load) override { return fleet() ? fleet()->ownIndicesForLoad(load) : std::vector<int>{}; }
    std::vector<int> ownIndicesOfType(bool trailers) override {
        return fleet() ? fleet()->ownIndicesOfType(trailers ? VehicleSetType::Trailer : VehicleSetType::Vehicle) : std::vector<int>{};
    }
    // Live sets with a negative index are left out. The order is that of the live instances, so
    // the indices need not be ascending.
    std::vector<int> liveOwnIndices() override {
        std::vector<int> out;
        if (fleet())
            for (auto& s : fleet()->vehiclesInstances)
                if (VehicleSet* set = s.get(); set && set->index >= 0) out.push_back(set->index);
        return out;
    }
    // No list and an empty list are different requests; both reach the fleet unchanged, so do not
    // fold one into the other.
    void putAwaySets(const std::optional<std::vector<int>>& ownIndices) override {
        if (fleet()) fleet()->putAwaySets(ownIndices);
    }
    void removeOwnedSet(int ownIndex) override {
        if (fleet() && ownIndex >= 0) fleet()->removeOwnedSet(ownIndex);
    }
    int ownedCount() override { return fleet() ? fleet()->ownedCount() : 0; }
    // Checks the id against the catalogue first, so an unknown one never enters the owned list.
    // Duplicates are accepted, which lets the same model be owned twice. Only the id is added;
    // nothing is spawned here.
    bool addOwnedId(const std::string& id) override {
        VehicleFleet* f = fleet();
        if (!f || !f->findCatalogueSet(id)) return false;
        f->ownIds().push_back(id);
        return true;
    }
    // Spawns a set at the given place, enters it among the owned sets and paints its parts. An
    // empty result means no fleet or a failed spawn, and in both cases nothing has been added.
    std::optional<SetInfo> spawnCompanySet(const std::string& id, engine::Transform* at, const std::string& skin,
                                           bool skinConfig) override {
        VehicleFleet* f = fleet();
        if (!f) return std::nullopt;
        VehicleSet* set = f->spawnTemporarySet(id, at);
        if (!set) return std::nullopt;
        // Cleared before the set is added, so code that runs during the adding already sees a set
        // that is listed among the owned ones but is not the player's own.
        set->own = false;
        f->addOwnedSet(set);
        // The index is read after addOwnedSet, here and in the returned info, so both describe the
        // set as it stands in the list. Keep this order.
        VehicleFleet::setInstanceFlag(set->index, true);
        if (!skin.empty())
            for (int i = 0; i < set->partCount(); ++i)
                if (VehicleUnit* u = set->part(i)) {
                    if (skinConfig) {
                        // A config string that throws is dropped for this part alone: the paint
                        // step below and the remaining parts still follow. For the skin "red" the
                        // string is "Paint,skin_texture:s = red".
                        try {
                            u->applyConfigString("Paint,skin_texture:s = " + skin);
                        } catch (const std::exception&) {
                        }
                    }
                    // Runs with or without skinConfig, and finds paint slots on inactive children
                    // too. Parts without any are left as they are.
                    if (auto* paint = u->gameObject()->getComponentInChildren<VehiclePaintSlots>(true))
                        paint->setPaint(0, skin, engine::Color::white());
                }
        return info(*set);
    }
};

struct GameAdsHost final : AdsHost {
    void addTimeLock(const void* owner) override {
        if (GameClock* c = GameClock::instance) c->addTimeLock(owner);
    }
    void removeTimeLock(const void* owner) override {
        if (GameClock* c = GameClock::instance) c->removeTimeLock(owner);
    }
    // Without a countdown screen, done is called straight away, so the flow that waits for the
    // countdown still goes on. It may thus run before this call returns.
    void showCountdown(std::function<void()> done) override {
        if (AdCountdownScreen* s = AdCountdownScreen::instance) s->show(std::move(done));
        else if (done) done();
    }
    void hideCountdown() override {
        if (AdCountdownScreen* s = AdCountdownScreen::instance) s->hide();
    }
    bool countdownShowing() override { return AdCountdownScreen::instance && AdCountdownScreen::instance->isShow; }
};

// The route to a place: its GPS positions handed to the navigator; nothing when there is none.
struct GameGpsTargetHost final : GpsTargetHost {
    // Positions are read once, so a transform that moves later does not shift the route. Null
    // entries are dropped: A, null, B gives two points. A missing list still reaches the
    // navigator, as an empty one.
    void setRouteWaypoints(const std::optional<std::vector<engine::Transform*>>& waypoints) override {
        GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
        if (!gps) return;
        std::vector<engine::Vector3> points;
        if (waypoints)
            for (engine::Transform* t : *waypoints)
                if (t) points.push_back(t->position());
        gps->setRouteWaypoints(points);
    }
};

}  // namespace

// Registers each host under its interface type, which is how the career code finds it. The hosts
// hold no scene objects, so they need not be installed again for a new scene.
void installCareerHosts() {
    HostRegistry::install<CareerHost>(std::make_shared<GameCareerHost>());
    HostRegistry::install<CargoHost>(std::make_shared<GameCargoHost>());
    HostRegistry::install<AdsHost>(std::make_shared<GameAdsHost>());
    HostRegistry::install<GpsTargetHost>(std::make_shared<GameGpsTargetHost>());
}
