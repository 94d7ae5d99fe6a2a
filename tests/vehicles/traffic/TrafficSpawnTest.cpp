// The car spawner around a moving camera: pooled AI cars appear where lanes cross the spawn circle
// on every side of the camera, drive along their lanes, go back to their pool beyond 300 m, and the
// count on the road stays at the "Cars" density. Pooled cars start at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "content/vehicles/TrafficContent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "tests/vehicles/traffic/TrafficFixture.h"
#include "vehicles/traffic/AiDriver.h"
#include "vehicles/traffic/TrafficSpawner.h"

using namespace engine;
using namespace traffic_test;

namespace {
struct SpawnWorld : TrafficWorld {
    TrafficSpawner* spawner = nullptr;
    NavGraph* graph = nullptr;
    SpawnWorld() {
        vehicle_test::ground(0.0f, 2400.0f);
        test::GraphSketch s;
        // A two-way road along x and one along z, crossing at the origin.
        straightLane(s, {-1100, 0, -2}, {1100, 0, -2});
        straightLane(s, {1100, 0, 2}, {-1100, 0, 2});
        straightLane(s, {2, 0, -1100}, {2, 0, 1100});
        straightLane(s, {-2, 0, 1100}, {-2, 0, -1100});
        graph = mainGraph(s);
        GameObject* o = w.create("Spawner");
        o->setActive(false);
        spawner = o->addComponent<TrafficSpawner>();
        spawner->baseCar = {Resources::load<GameObject>(TrafficContent::aiCar)->getComponent<AiDriver>()};
        spawner->maxCars = 9;  // "Cars" 1 of 3: three cars on the road
        spawner->minDelay = 0.2f;
        spawner->maxDelay = 0.4f;
        o->setActive(true);
        w.step(1);
    }
    void moveCamera(Vector3 p) { camera->transform()->setPosition(p); }
};
}  // namespace

TEST(TrafficSpawnTest, TheCapFollowsTheCarsSetting) {
    EXPECT_EQ(TrafficSpawner::capFor(0, 10), 0);
    EXPECT_EQ(TrafficSpawner::capFor(1, 10), 4);
    EXPECT_EQ(TrafficSpawner::capFor(2, 10), 7);
    EXPECT_EQ(TrafficSpawner::capFor(3, 10), 10);
}

TEST(TrafficSpawnTest, CarsAppearAroundAMovingCameraAndStayAtTheDensity) {
    SpawnWorld world;
    TrafficSpawner& sp = *world.spawner;
    ASSERT_EQ(sp.cap(), 3);
    EXPECT_EQ(sp.pooledCount(), 3u) << "three cars of the model wait in the pool from the start";
    std::map<AiDriver*, Vector3> seen;  // where each car was first seen, relative to the camera
    int most = 0;
    auto watch = [&] {
        const auto cars = sp.activeCars();
        most = std::max(most, int(cars.size()));
        const Vector3 cam = world.camera->transform()->position();
        for (AiDriver* car : cars)
            if (!seen.count(car)) seen[car] = car->transform()->position() - cam;
    };
    ASSERT_TRUE(world.waitFor([&] { watch(); return int(sp.activeCars().size()) == 3; })) << "the cars come out";
    for (const auto& [car, at] : seen) EXPECT_NEAR(Vector3(at.x, 0, at.z).magnitude(), sp.distance, 3.0f) << "on the ring";

    // They drive along their lanes.
    std::map<AiDriver*, Vector3> before;
    for (AiDriver* car : sp.activeCars()) before[car] = car->transform()->position();
    for (int i = 0; i < 180; ++i) world.w.step(1), watch();
    int moved = 0;
    for (AiDriver* car : sp.activeCars()) {
        if (!before.count(car)) continue;
        const Vector3 p = car->transform()->position();
        if (Vector3::distance(p, before[car]) > 5.0f) ++moved;
        EXPECT_FALSE(world.graph->nearestLanePosition(p, 2.5f).isInvalid()) << "it keeps to a lane";
    }
    EXPECT_GE(moved, 1);

    // The camera travels: cars left behind go back to the pool, new ones appear around it.
    for (const Vector3 to : {Vector3(600, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 600), Vector3(0, 0, -600), Vector3(-600, 0, 0)}) {
        world.moveCamera(to);
        ASSERT_TRUE(world.waitFor([&] {
            watch();
            const auto cars = sp.activeCars();
            if (cars.size() != 3) return false;
            for (AiDriver* car : cars)
                if (Vector3::distance(car->transform()->position(), to) > 300.0f) return false;
            return true;
        })) << "three cars around " << to.x << ", " << to.z;
    }
    EXPECT_LE(most, 3) << "never more than the density allows";
    EXPECT_EQ(sp.pooledCount() + sp.activeCars().size(), 3u) << "the pool's cars were reused, none made";
    int sides[4] = {};
    for (const auto& [car, at] : seen) {
        if (at.x > 50) ++sides[0];
        if (at.x < -50) ++sides[1];
        if (at.z > 50) ++sides[2];
        if (at.z < -50) ++sides[3];
    }
    for (int i = 0; i < 4; ++i) EXPECT_GT(sides[i], 0) << "spawns on side " << i << " of the camera";
}

TEST(TrafficSpawnTest, APooledCarStartsAtRestAndTheSpawnerReturnsAllWhenDisabled) {
    SpawnWorld world;
    TrafficSpawner& sp = *world.spawner;
    ASSERT_TRUE(world.waitFor([&] { return sp.activeCars().size() == 3; }));
    AiDriver* car = sp.activeCars().front();
    auto* rb = car->getComponent<Rigidbody>();
    rb->setVelocity({0, 0, 25});
    rb->setAngularVelocity({0, 2, 0});
    sp.returnCarToPool(car);
    EXPECT_EQ(sp.activeCars().size(), 2u);
    const LanePosition lane = world.graph->nearestLanePosition({300, 0, -2}, 3.0f);
    ASSERT_FALSE(lane.isInvalid());
    car->placeOnLane(lane, 0);
    EXPECT_EQ(rb->velocity().magnitude(), 0.0f);
    EXPECT_EQ(rb->angularVelocity().magnitude(), 0.0f);

    sp.gameObject()->setActive(false);
    EXPECT_TRUE(sp.activeCars().empty());
    EXPECT_EQ(sp.pooledCount(), 3u);
}
