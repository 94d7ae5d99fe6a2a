// The car spawner around a moving camera: pooled AI cars appear where lanes cross the spawn circle
// on every side of the camera, drive along their lanes, go back to their pool beyond 300 m, and the
// count on the road stays at the "Cars" density. Pooled cars start at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "content/vehicles/TrafficContent.h"
#include "engine/core/Time.h"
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
        // A two-way road along x, and two along z that stop 30 m short of it (no crossing to collide
        // at): their lanes into the middle end there, where cars lose their lane.
        straightLane(s, {-1100, 0, -2}, {1100, 0, -2});
        straightLane(s, {1100, 0, 2}, {-1100, 0, 2});
        straightLane(s, {2, 0, 30}, {2, 0, 1100});
        straightLane(s, {-2, 0, 1100}, {-2, 0, 30});
        straightLane(s, {-2, 0, -30}, {-2, 0, -1100});
        straightLane(s, {2, 0, -1100}, {2, 0, -30});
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
    std::vector<Vector3> seen;  // where each car came out, relative to the camera
    std::set<AiDriver*> before;
    int most = 0;
    auto watch = [&] {
        const auto cars = sp.activeCars();
        most = std::max(most, int(cars.size()));
        const Vector3 cam = world.camera->transform()->position();
        std::set<AiDriver*> now(cars.begin(), cars.end());
        for (AiDriver* car : cars)
            if (!before.count(car)) seen.push_back(car->transform()->position() - cam);
        before = now;
    };
    ASSERT_TRUE(world.waitFor([&] { watch(); return int(sp.activeCars().size()) == 3; })) << "the cars come out";
    for (const Vector3& at : seen) EXPECT_NEAR(Vector3(at.x, 0, at.z).magnitude(), sp.distance, 3.0f) << "on the ring";

    // They drive along their lanes.
    std::map<AiDriver*, Vector3> from;
    for (AiDriver* car : sp.activeCars()) from[car] = car->transform()->position();
    for (int i = 0; i < 180; ++i) world.frame(), watch();
    int moved = 0;
    for (AiDriver* car : sp.activeCars()) {
        if (!from.count(car)) continue;
        const Vector3 p = car->transform()->position();
        if (Vector3::distance(p, from[car]) > 5.0f) ++moved;
        const LanePosition lane = world.graph->nearestLanePosition(p, 20.0f);
        EXPECT_LT(std::fabs(Vector3::dot(p - lane.position(), lane.right())), 1.5f) << "it keeps to its lane at " << p.x << ", " << p.z;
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
    for (const Vector3& at : seen) {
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
