/*
 * Builds a small world in which vehicle units can be loaded, coupled, saved and read back under
 * test. Constructing UnitWorld registers the analytics recorder, wakes the pricing table, gives
 * the profile manager a store and steps once, so a test starts with those services in place.
 * Units, sets and contracts then come from its helpers. The set, coupler, trailer and mod classes
 * implement the interfaces through which a unit sees its surroundings, and keep their state in
 * public fields that tests change and check directly.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "career/Contract.h"
#include "career/ContractPricing.h"
#include "core/persistence/ObjectStateStore.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/FakeAnalytics.h"
#include "engine/services/ServiceRegistry.h"
#include "tests/support/TestWorld.h"
#include "vehicles/unit/UnitCoupler.h"
#include "vehicles/unit/VehicleGroup.h"
#include "vehicles/unit/VehicleHost.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/unit/VehicleUnit.h"
#include "vehicles/workshop/VehicleMod.h"

namespace vehicle_test {

// A vehicle set as the units see it.
class TestSet : public engine::Cloneable<TestSet>, public VehicleGroup {
public:
    int own = 0;
    int mask = 3;
    std::vector<LoadType> loads{LoadType::Gravel};
    int ownIndex() const override { return own; }
    int saveMask() const override { return mask; }
    std::string displayName() const override { return "Hauler (T4)"; }
    // A linear search of the list, so an empty list refuses each type of load.
    bool acceptsLoad(LoadType t) const override { return std::find(loads.begin(), loads.end(), t) != loads.end(); }
};

// A coupler holding one trailer by a point.
class TestCoupler : public engine::Cloneable<TestCoupler>, public UnitCoupler {
public:
    engine::Ref<VehicleUnit> trailer;
    engine::Ref<engine::Transform> anchor;
    // Counts calls, including one made while no trailer is held.
    int disconnects = 0;
    VehicleUnit* coupledTrailer() const override { return trailer.get(); }
    engine::Transform* couplingAnchor() const override { return anchor.get(); }
    // Defined below TestTrailer, because the dynamic_cast in its body needs that type to be
    // complete.
    bool connectTrailer(VehicleUnit* t) override;
    void disconnectTrailer() override {
        ++disconnects;
        trailer = nullptr;
    }
};

class TestTrailer : public engine::Cloneable<TestTrailer, VehicleUnit> {
public:
    engine::Ref<VehicleUnit> towing;
    engine::Ref<engine::Transform> kingpin;
    VehicleUnit* towingUnit() const override { return towing.get(); }
    engine::Transform* trailerAnchor() const override { return kingpin.get(); }
    bool isTrailer() const override { return true; }
};

inline bool TestCoupler::connectTrailer(VehicleUnit* t) {
    trailer = t;
    // Sets the back link as well, so the chain can be walked from either end. A plain VehicleUnit
    // is still held as the trailer but gets no back link.
    if (auto* tt = dynamic_cast<TestTrailer*>(t)) tt->towing = getComponent<VehicleUnit>();
    return true;
}

// A mod that keeps what it was given and gives back what it holds.
class TestMod : public engine::Cloneable<TestMod, VehicleMod> {
public:
    ModData held;
    int loads = 0;
    bool failSave = false;
    void readData(const ModData& d) override {
        // Replaces the whole set of values instead of merging, so held shows exactly what the last
        // call passed in.
        held = d;
        ++loads;
    }
    void writeData(ModData& d) override {
        // Throws before the first put, so a failing mod leaves d as it was handed over.
        if (failSave) throw std::runtime_error("paint spilt");
        for (const auto& [k, v] : held) d.put(k, v);
    }
};

// A world with the pricing table, an analytics recorder and a profile in the data folder.
struct UnitWorld {
    test::TestWorld w;
    ContractPricing* pricing = nullptr;
    ProfileManager* profiles = nullptr;
    std::shared_ptr<engine::FakeAnalytics> analytics = std::make_shared<engine::FakeAnalytics>();

    // `tweak` changes the load-type table before the pricing wakes (and indexes it).
    explicit UnitWorld(const std::function<void(ContractPricing&)>& tweak = nullptr) {
        // The registry is shared by the whole process, so each new world puts its own recorder
        // there and counts start from zero.
        engine::ServiceRegistry::get().analytics = analytics;
        engine::GameObject* economy = w.create("Economy");
        economy->setActive(false);
        pricing = economy->addComponent<ContractPricing>();
        pricing->configure("Career/ContractPricing");
        if (tweak) tweak(*pricing);
        economy->setActive(true);
        profiles = w.create("Profiles")->addComponent<ProfileManager>();
        profiles->profile = std::make_shared<ProfileStore>(profileFolder().string());
        std::filesystem::create_directories(profileFolder());
        w.step();
    }
    std::filesystem::path profileFolder() const { return w.dataDir() / "Profile 1"; }

    // A unit of `mass` kg with a state store, in a set when one is given, made active at once.
    template <class Unit = VehicleUnit>
    Unit* unit(const std::string& name, TestSet* set = nullptr, int index = 0, float mass = 5000.0f) {
        engine::GameObject* o = w.create(name);
        // Kept inactive until the components, index, set and capacities are in place, so the unit
        // does not wake half configured.
        o->setActive(false);
        o->addComponent<ObjectStateStore>();
        o->addComponent<engine::BoxCollider>()->setSize({2, 1, 4});
        o->addComponent<engine::Rigidbody>()->setMass(mass);
        auto* u = o->addComponent<Unit>();
        u->index = index;
        if (set) u->setGroup(set);
        // With the default pricing, gravel weighs 1 t a unit, so the 10 t weight limit is met
        // before the bulk limit of 20.
        u->loadBulkCapacity = 20.0f;
        u->loadWeightCapacity = 10.0f;
        o->setActive(true);
        return u;
    }
    TestSet* set(int own) {
        auto* s = w.create("Set")->addComponent<TestSet>();
        s->own = own;
        return s;
    }
    static std::shared_ptr<Contract> contract(std::string uid, float remaining, LoadType load = LoadType::Gravel, int xp = 25) {
        auto c = std::make_shared<Contract>();
        c->uid = std::move(uid);
        c->remaining = remaining;
        // Both amounts start equal, so the contract begins with nothing taken from it.
        c->totalAmount = remaining;
        c->load = load;
        c->xp = xp;
        return c;
    }
};

}  // namespace vehicle_test
