// Parking and loading areas: which live units of the area's kind stand inside its box.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "tests/vehicles/fleet/FleetFixture.h"
#include "vehicles/areas/ParkingArea.h"

using namespace fleet_test;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// An area 4 x 16 m at the origin for trailers, its box on a child as the content builds it.
ParkingArea* makeArea(test::TestWorld& w, CargoAreaType type = CargoAreaType::Trailer) {
    GameObject* g = w.create("ParkingArea");
    // Kept inactive until the box child is in place, so the area wakes with its hierarchy
    // complete.
    g->setActive(false);
    auto* area = g->addComponent<ParkingArea>();
    area->type = type;
    GameObject* b = engine::GameObject::create("Box", g->transform());
    b->setLayer(engine::LayerMask::nameToLayer("Trigger"));
    auto* box = b->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    // The height of 1 given here does not last: the area makes its box 100 tall, which the arrow
    // test checks. Width and length decide what fits.
    box->setSize({4, 1, 16});
    g->setActive(true);
    return area;
}

}  // namespace

// The trailer's footprint is 2.5 x 13 m; at x = 0.75 its side lies 2.0 from the centre, the box's edge.
TEST(ParkingArea, ListsUnitsWhoseFootprintLiesInside) {
    struct Case {
        const char* what;
        Vector3 at;
        float heading;
        bool listed;
    };
    // Along the area, half lengths of 8 and 6.5 leave 1.5 of play, so z = 3 puts the trailer's end
    // at 9.5. Sideways, 0.755 reaches 2.005 and passes while 0.77 reaches 2.02 and fails, so the
    // tolerance lies between 0.005 and 0.02. The footprint is 3 high from the trailer's origin up,
    // so the two height cases span 47 to 50 and -49 to -46.
    const Case cases[] = {
        {"inside", {0, 0, 0}, 0, true},
        {"a side 0.005 past the edge, within tolerance", {0.755f, 0, 0}, 0, true},
        {"one corner 0.02 outside", {0.77f, 0, 0}, 0, false},
        {"partly inside, off the end", {0, 0, 3}, 0, false},
        {"outside", {20, 0, 0}, 0, false},
        {"across the area", {0, 0, 0}, 90, false},
        {"far above", {0, 47, 0}, 0, true},
        {"far below", {0, -49, 0}, 0, true},
    };
    FleetWorld fw;
    ParkingArea* area = makeArea(fw.w);
    // No place is given, since each case puts the trailer where it needs it.
    VehicleSet* set = fw.fleet->spawnTemporarySet("TestTrailerSet", std::optional<VehicleFleet::Place>());
    VehicleUnit* trailer = set->part(0);
    fw.w.step();
    // One trailer goes through the cases in turn, so their order also tests that a unit leaves the
    // list and comes back to it.
    for (const Case& k : cases) {
        trailer->transform()->setPositionAndRotation(k.at, Quaternion::euler(0, k.heading, 0));
        // The world runs briefly after each move so that the area can bring its list up to date.
        fw.w.stepSeconds(0.04);
        EXPECT_EQ(area->contains(trailer), k.listed) << k.what;
        EXPECT_EQ(area->vehicles.size(), k.listed ? 1u : 0u) << k.what;
    }
    EXPECT_EQ(area->box->gameObject()->layer(), engine::LayerMask::nameToLayer("Trigger")) << "the box goes back to its layer";
}

TEST(ParkingArea, AMovingUnitIsListedOnlyWhileItStandsInside) {
    FleetWorld fw;
    ParkingArea* area = makeArea(fw.w);
    VehicleUnit* trailer = fw.fleet->spawnTemporarySet("TestTrailerSet", std::optional<VehicleFleet::Place>())->part(0);
    std::vector<bool> seen;
    // Driven straight through along the area's length at 10 m/s.
    for (float z = -30.0f; z <= 30.0f; z += 0.5f) {
        trailer->transform()->setPosition({0, 0, z});
        fw.w.stepSeconds(0.04);
        // Half the spare length on either side: (16 - 13) / 2 = 1.5. Steps of 0.5 are exact in
        // binary, so z lands on exactly 1.5, where the ends are flush and the trailer still counts
        // as inside.
        bool inside = std::abs(z) <= 1.5f;  // 13 m of trailer in 16 m of area
        EXPECT_EQ(area->contains(trailer), inside) << z;
        seen.push_back(area->contains(trailer));
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), true), seen.end());
}

TEST(ParkingArea, OnlyUnitsOfItsKindAndOnlyWithAFleet) {
    {
        FleetWorld fw;
        ParkingArea* area = makeArea(fw.w, CargoAreaType::Bus);
        // Trailer and bus share one spot and both would fit (13 and 12 m in 16), so only the kind
        // can tell them apart.
        fw.fleet->spawnTemporarySet("TestTrailerSet", VehicleFleet::Place{{0, 0, 0}, Quaternion::identity()});
        VehicleUnit* bus = fw.fleet->spawnTemporarySet("TestBus", VehicleFleet::Place{{0, 0, 0}, Quaternion::identity()})->part(0);
        fw.w.stepSeconds(0.04);
        ASSERT_EQ(area->vehicles.size(), 1u) << "the trailer is of another kind";
        EXPECT_EQ(area->vehicles[0].get(), bus);
    }
    {
        FleetWorld fw(false);
        ParkingArea* area = makeArea(fw.w);
        // Created straight from the resources, the set stands inside the area but belongs to no
        // fleet, and so must not be listed.
        VehicleSet* loose = VehicleSet::createSetFromResources("TestTrailerSet", -1);
        loose->part(0)->transform()->setPosition({0, 0, 0});
        fw.w.stepSeconds(0.04);
        EXPECT_TRUE(area->vehicles.empty()) << "no fleet, no live sets";
    }
}

TEST(ParkingArea, TheArrowRunsAlongTheAreaAndWraps) {
    for (int dir : {1, -1}) {
        FleetWorld fw(false);
        ParkingArea* area = makeArea(fw.w);
        area->arrow = fw.w.create("Arrow");
        area->arrow->transform()->setParent(area->transform(), false);
        area->dir = dir;
        area->arowSpeed = 4.0f;
        std::vector<float> zs;
        for (int i = 0; i < 300; ++i) {
            fw.w.step();
            zs.push_back(area->arrow->transform()->localPosition().z);
        }
        // The first two samples are left out, as the arrow starts at the area's centre and may not
        // be on its run yet.
        float lo = *std::min_element(zs.begin() + 2, zs.end()), hi = *std::max_element(zs.begin() + 2, zs.end());
        // The run ends 1 m short of each end of the box, 8 - 1 = 7 from the centre, with 0.1
        // allowed for overshoot.
        EXPECT_GE(lo, -8.0f + 1.0f - 0.1f) << dir;
        EXPECT_LE(hi, 8.0f - 1.0f + 0.1f) << dir;
        EXPECT_GT(hi - lo, 12.0f) << "runs the length";
        // Mostly moving in its direction.
        int along = 0;
        // The 300 samples give 297 differences from index 3 on. Each wrap jumps against the
        // direction, so the limit of 250 leaves room for some.
        for (std::size_t i = 3; i < zs.size(); ++i) along += (zs[i] - zs[i - 1]) * static_cast<float>(dir) > 0 ? 1 : 0;
        EXPECT_GT(along, 250) << dir;
        EXPECT_FLOAT_EQ(area->box->size().y, 100.0f) << "a hundred metres tall";
    }
}
