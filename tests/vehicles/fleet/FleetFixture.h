/*
 * Gives the fleet tests light vehicle parts, sets made of them, and a world with a fleet that uses
 * those sets. Parts and sets are registered as resource templates, and the fleet's catalogue is
 * filled by loading the set templates back. FleetWorld registers the content first, then builds
 * the fleet on an inactive object and wakes it once its catalogue is complete. A persistence test
 * buys sets, calls saveAll, then reloadProfile, and makes a new fleet to load what was saved.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/persistence/ProfileStore.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "tests/vehicles/UnitFixture.h"
#include "vehicles/fleet/FleetHost.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"

namespace fleet_test {

using vehicle_test::TestCoupler;
using vehicle_test::TestTrailer;

// Light parts (a kinematic body, a footprint, an orbit rig and the coupling points) and sets made of
// them, registered once under "Vehicles/Test/..." and "Vehicles/Test...".
struct PartSpec {
    const char* name;
    bool trailer;
    bool coupler;
    // Length along z in metres; the footprint, the orbit rig and the coupling points are all
    // placed from it.
    float length;
    CargoAreaType area;
};

inline engine::GameObject* buildPart(const PartSpec& p) {
    using namespace engine;
    GameObject* root = GameObject::createTemplate(p.name);
    // Kinematic, so gravity and contacts do not move the part and it stays where a test puts it.
    root->addComponent<Rigidbody>()->setIsKinematic(true);
    VehicleUnit* unit = p.trailer ? static_cast<VehicleUnit*>(root->addComponent<TestTrailer>()) : root->addComponent<VehicleUnit>();
    unit->areaType = p.area;
    GameObject* foot = GameObject::createTemplate("BoxArea");
    foot->transform()->setParent(root->transform(), false);
    foot->setLayer(LayerMask::nameToLayer("Trigger"));
    auto* box = foot->addComponent<BoxCollider>();
    box->setIsTrigger(true);
    // Centred at half its height of 3, so the footprint starts at the part's origin and reaches 3
    // up.
    box->setCenter({0, 1.5f, 0});
    box->setSize({2.5f, 3.0f, p.length});
    unit->boxArea = box;
    GameObject* rig = GameObject::createTemplate("Orbit");
    rig->transform()->setParent(root->transform(), false);
    rig->transform()->setLocalPosition({0, 3.0f, -p.length});
    rig->setActive(false);
    unit->viewCamera = rig;
    if (p.coupler) {
        GameObject* a = GameObject::createTemplate("CouplingAnchor");
        a->transform()->setParent(root->transform(), false);
        // The anchor lies 1 m in from the rear: at -3 + 1 = -2 for the 6 m tractor. The trailer's
        // kingpin below is at 6.5 - 1.5 = 5, so a coupled trailer has its origin 7 m behind the
        // tractor's. Both points are 1.2 high, which keeps the pair level.
        a->transform()->setLocalPosition({0, 1.2f, -p.length / 2 + 1.0f});
        root->addComponent<TestCoupler>()->anchor = a->transform();
    }
    if (p.trailer) {
        GameObject* k = GameObject::createTemplate("Anchor");
        k->transform()->setParent(root->transform(), false);
        k->transform()->setLocalPosition({0, 1.2f, p.length / 2 - 1.5f});
        // The cast is valid because the same flag made the unit a TestTrailer above.
        static_cast<TestTrailer*>(unit)->kingpin = k->transform();
    }
    return root;
}

struct SetSpec {
    const char* id;
    VehicleSetType type;
    // Resource paths below "Vehicles/", in the order of the parts; the tractor comes before its
    // trailer.
    std::vector<std::string> names;
    std::vector<LoadType> loads;
};

inline const std::vector<SetSpec>& setSpecs() {
    // Static because the registered factories keep references to these entries. TestTrailerSet
    // names Box twice, so code that goes through the loads also meets a duplicate.
    static const std::vector<SetSpec> s = {
        {"TestRig", VehicleSetType::Vehicle, {"Test/Tractor", "Test/Trailer"}, {LoadType::Box}},
        {"TestTractor", VehicleSetType::Vehicle, {"Test/Tractor"}, {}},
        {"TestBus", VehicleSetType::Vehicle, {"Test/Bus"}, {LoadType::Passanger}},
        {"TestTrailerSet", VehicleSetType::Trailer, {"Test/Trailer"}, {LoadType::Box, LoadType::Gravel, LoadType::Box}},
    };
    return s;
}

inline void registerTestContent() {
    // Each FleetWorld calls this, but the templates are registered only once per process.
    static bool done = false;
    if (done) return;
    done = true;
    // Static for the factories' sake: they hold references to these entries and run after this
    // function has returned.
    static const PartSpec parts[] = {{"Tractor", false, true, 6.0f, CargoAreaType::None},
                                     {"Trailer", true, false, 13.0f, CargoAreaType::Trailer},
                                     {"Bus", false, false, 12.0f, CargoAreaType::Bus}};
    for (const PartSpec& p : parts)
        engine::Resources::registerTemplate(std::string("Vehicles/Test/") + p.name, [&p] { return buildPart(p); });
    for (const SetSpec& s : setSpecs())
        engine::Resources::registerTemplate(std::string("Vehicles/") + s.id, [&s] {
            engine::GameObject* g = engine::GameObject::createTemplate(s.id);
            auto* set = g->addComponent<VehicleSet>();
            set->id = s.id;
            set->type = s.type;
            set->names = s.names;
            set->compatibleLoads = s.loads;
            set->brandName = "Test";
            set->modelName = s.id;
            return g;
        });
}

// A world with a profile and a fleet whose catalogue is the test sets; no starter unless asked.
struct FleetWorld : vehicle_test::UnitWorld {
    // Null when built with makeFleet false; buy needs it set.
    VehicleFleet* fleet = nullptr;

    explicit FleetWorld(bool makeFleet = true) {
        registerTestContent();
        if (makeFleet) fleet = newFleet();
    }
    // Returns the new fleet without storing it; a test that wants buy to work on it must assign it
    // to fleet.
    VehicleFleet* newFleet(const std::string& starter = {}) {
        engine::GameObject* o = w.create("VehicleFleet");
        // The catalogue and the starter have to be in place before the fleet wakes, so the object
        // is activated only after both are set.
        o->setActive(false);
        auto* f = o->addComponent<VehicleFleet>();
        for (const SetSpec& s : setSpecs())
            f->vehiclesBase.emplace_back(engine::Resources::load<engine::GameObject>(std::string("Vehicles/") + s.id)->getComponent<VehicleSet>());
        f->starterSet = starter;
        o->setActive(true);
        w.step();  // starts: registers with the profiles and loads
        return f;
    }

    // The reference belongs to the current store, so fetch it again after reloadProfile has
    // replaced that store.
    ProfileStore& profile() { return *profiles->profile; }

    // Buys a combination: spawned as a temporary set at the point, then owned and flagged out.
    VehicleSet* buy(const std::string& id, engine::Vector3 at, bool out = true) {
        VehicleFleet::Place place{at, engine::Quaternion::identity()};
        VehicleSet* s = fleet->spawnTemporarySet(id, place);
        // The set is owned first and flagged second, as the flag is stored under the set's index.
        // The id must be one the fleet can spawn, because the result is used unchecked.
        fleet->addOwnedSet(s);
        VehicleFleet::setInstanceFlag(s->index, out);
        return s;
    }

    // A save pass as the profile manager runs it, and the file written.
    void saveAll() {
        // The objects write their state into the profile before it goes to the file; the other way
        // round the file would hold the previous state. Empty entries are skipped.
        for (auto& o : profiles->objects)
            if (o) o->saveToProfile();
        profile().save();
    }

    // The profile read back from its file into a fresh store that becomes the current one.
    void reloadProfile() {
        // Whatever was not saved before this is lost with the old store. Only the store is
        // replaced; an existing fleet is not told to load again.
        profiles->profile = std::make_shared<ProfileStore>(profileFolder().string());
        profiles->profile->ensureLoaded();
    }

    // Number of live units within `radius` of a point.
    static int unitsNear(engine::Vector3 at, float radius) {
        int n = 0;
        // Each part counts by its own origin, so a coupled pair can give 1 or 2 depending on the
        // radius. The distance includes height, and a unit exactly at the radius is left out.
        for (VehicleUnit* u : engine::findObjectsOfType<VehicleUnit>())
            if ((u->transform()->position() - at).magnitude() < radius) ++n;
        return n;
    }
};

}  // namespace fleet_test
