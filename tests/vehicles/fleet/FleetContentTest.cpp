// The built-in catalogue: the set templates and the placeable areas the content registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "tests/vehicles/fleet/FleetFixture.h"
#include "vehicles/areas/ParkingArea.h"
#include "vehicles/fleet/GarageArea.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "world/objects/WorldObject.h"

using namespace fleet_test;
using engine::GameObject;
using engine::Resources;

TEST(FleetContent, TheCatalogueSpawnsTheShippedPartsAndTheStarterIsOffered) {
    // No test fleet is made, so the catalogue checked here is the shipped one, loaded through
    // configure.
    FleetWorld fw(false);
    GameObject* o = fw.w.create("VehicleFleet");
    o->setActive(false);
    auto* fleet = o->addComponent<VehicleFleet>();
    // The catalogue is loaded while the object is inactive, because the fleet uses it as it wakes,
    // for instance to print the price tables checked below.
    ASSERT_TRUE(fleet->configure(VehicleFleet::configPath));
    o->setActive(true);
    // An exact count: adding or removing a shipped set means changing it here too.
    ASSERT_EQ(fleet->vehiclesBase.size(), 5u);
    // The starter is stored as an id, so it must name a set that is in the catalogue.
    ASSERT_TRUE(fleet->findCatalogueSet(fleet->starterSet));
    EXPECT_EQ(fleet->findCatalogueSet("Semitrailer")->type, VehicleSetType::Trailer);
    EXPECT_EQ(fleet->findCatalogueSet("CityBus")->type, VehicleSetType::Vehicle);
    EXPECT_FALSE(fleet->catalogueSetsForLoad(LoadType::Passanger).empty());

    VehicleSet* rig = fleet->spawnTemporarySet("TractorSemitrailer", VehicleFleet::Place{});
    ASSERT_TRUE(rig);
    ASSERT_EQ(rig->partCount(), 2);
    ASSERT_TRUE(rig->part(0) && rig->part(1));
    EXPECT_EQ(rig->part(0)->index, 0);
    EXPECT_EQ(rig->part(1)->index, 1);
    EXPECT_EQ(rig->part(1)->areaType, CargoAreaType::Trailer);
    // The parts must be laid out one behind the other along z, not stacked at the place given for
    // the set.
    EXPECT_LT(rig->part(1)->transform()->position().z, -5.0f) << "the trailer stands behind the tractor";
    EXPECT_EQ(fleet->findLiveDrivable(), rig->part(0)) << "the tractor is the one the player can drive";
    EXPECT_EQ(rig->part(0)->towedUnit(), rig->part(1)) << "lined up coupled";
    // Coupling also has to line the parts up: the tractor's anchor and the trailer's must meet
    // within a millimetre.
    EXPECT_NEAR((rig->part(0)->coupler()->couplingAnchor()->position() - rig->part(1)->trailerAnchor()->position()).magnitude(), 0.0f,
                1e-3f)
        << "kingpin on the fifth wheel";
    EXPECT_TRUE(fw.w.logContains(" = ($")) << "the price tables are printed when the fleet wakes";

    // The second trailer type couples to the same tractor.
    EXPECT_EQ(fleet->findCatalogueSet("FlatbedSemitrailer")->type, VehicleSetType::Trailer);
    // The first combination is still live, so this one is placed 40 m to the side.
    VehicleSet* flatbed = fleet->spawnTemporarySet("TractorFlatbed", VehicleFleet::Place{{40, 0, 0}, engine::Quaternion::identity()});
    ASSERT_TRUE(flatbed && flatbed->part(0) && flatbed->part(1));
    EXPECT_TRUE(flatbed->part(1)->isTrailer());
    EXPECT_EQ(flatbed->part(0)->towedUnit(), flatbed->part(1)) << "lined up coupled";
    EXPECT_NEAR((flatbed->part(0)->coupler()->couplingAnchor()->position() - flatbed->part(1)->trailerAnchor()->position()).magnitude(),
                0.0f, 1e-3f);
}

// What the garage and the showroom say of a combination's gearbox is what its driven part has: the
// forward gears of its drive model (the first entry of the gear list serves reverse and neutral).
TEST(FleetContent, EachSetNamesTheForwardGearsOfItsDrivenPart) {
    FleetWorld fw(false);
    GameObject* o = fw.w.create("VehicleFleet");
    o->setActive(false);
    auto* fleet = o->addComponent<VehicleFleet>();
    ASSERT_TRUE(fleet->configure(VehicleFleet::configPath));
    ASSERT_FALSE(fleet->vehiclesBase.empty());
    // The number of gears is written in the set and again in the drive model of its part, and
    // nothing but this test compares the two here. The check goes over the whole catalogue, so a
    // new set is covered without changes.
    for (const auto& set : fleet->vehiclesBase) {
        ASSERT_TRUE(set);
        SCOPED_TRACE(set->id);
        int forward = 0;
        for (const std::string& name : set->names) {
            // The names in a set are paths below "Vehicles/". The templates are read directly;
            // nothing is spawned.
            const GameObject* part = Resources::load<GameObject>("Vehicles/" + name);
            ASSERT_TRUE(part) << name;
            // Trailers have no DrivableVehicle and are passed over. A set of trailers alone leaves
            // forward at 0 and must state 0 speeds.
            if (!part->getComponent<DrivableVehicle>()) continue;
            auto* drive = part->getComponentInChildren<SimpleVehicleController>(true);
            ASSERT_TRUE(drive) << name;
            // A list of 7 entries gives 6 forward gears. The cast comes before the subtraction, so
            // an empty list gives -1 and not a huge unsigned number.
            forward = static_cast<int>(drive->gears.size()) - 1;
            break;
        }
        // The clamp turns the -1 of an empty gear list into 0 speeds.
        EXPECT_EQ(set->speeds, std::max(forward, 0));
        // Checked both ways: a Vehicle set needs at least one forward gear, and a set of another
        // type must have none.
        EXPECT_EQ(forward > 0, set->type == VehicleSetType::Vehicle);
    }
}

TEST(FleetContent, TheAreasArePlaceableMapObjects) {
    test::TestWorld w;
    for (const char* uid : {"GarageArea", "ParkingArea", "LoadingArea"}) {
        // Each area is registered in both folders, and both templates must carry the uid they are
        // filed under, six in all.
        for (const char* folder : {"Editor/Final/", "Editor/Objects/"}) {
            GameObject* tpl = Resources::load<GameObject>(std::string(folder) + uid);
            ASSERT_TRUE(tpl) << folder << uid;
            auto* wo = tpl->getComponent<WorldObject>();
            ASSERT_TRUE(wo) << uid;
            EXPECT_EQ(wo->uid, uid);
        }
    }
    GameObject* garage = Resources::load<GameObject>("Editor/Final/GarageArea");
    auto* g = garage->getComponent<GarageArea>();
    // The garage's reference points must be set on the template itself, as it is inspected without
    // being placed in the world.
    ASSERT_TRUE(g && g->vehicleCenter && g->trailerCenter && g->playerAreaPos);
    // The loading area is a ParkingArea component too, set up for trailers.
    auto* loading = Resources::load<GameObject>("Editor/Final/LoadingArea")->getComponent<ParkingArea>();
    ASSERT_TRUE(loading && loading->box && loading->arrow && loading->front && loading->back);
    EXPECT_EQ(loading->type, CargoAreaType::Trailer);
}
