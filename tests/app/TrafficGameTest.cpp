// Traffic in the running game: AI cars come out around the player on the built-in map's roads,
// drive along the lanes and stay at the "Cars" density; the crossing's lights have their points;
// people walk the pavements.
#include <gtest/gtest.h>

#include <map>

#include "content/vehicles/TrafficContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/render/Camera.h"
#include "environment/traffic/Pedestrians.h"
#include "environment/traffic/RoadStopMarker.h"
#include "environment/traffic/TrafficLight.h"
#include "roads/NavGraph.h"
#include "roads/TrafficPointRef.h"
#include "tests/app/GameFixture.h"
#include "tests/vehicles/traffic/TrafficFixture.h"
#include "vehicles/traffic/AiDriver.h"
#include "vehicles/traffic/TrafficSimulation.h"
#include "vehicles/traffic/TrafficObstacleVolume.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "vehicles/trailer/FixedTrailerJoint.h"
#include "vehicles/trailer/TrailerUnit.h"
#include "world/objects/WorldObject.h"

using namespace engine;

namespace {
// Frames at the game's pace of AI steps until `done`, with a wall-clock limit.
bool paced(test::Game& g, traffic_test::TrafficPace& pace, const std::function<bool()>& done, double wallSeconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        pace.frame(g.w());
    }
    return true;
}
}  // namespace

TEST(TrafficGameTest, AiCarsDriveAlongTheLanesAroundThePlayerAtTheDensity) {
    test::Game g;
    traffic_test::TrafficPace pace;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); })) << "the map and the starter truck are there";
    ASSERT_NE(TrafficSimulation::instance, nullptr);
    ASSERT_NE(TrafficSpawner::instance, nullptr);
    TrafficSpawner& sp = *TrafficSpawner::instance;
    const int cap = sp.cap();
    ASSERT_GT(cap, 0);
    int most = 0;
    auto count = [&] {
        const int n = int(sp.activeCars().size());
        most = std::max(most, n);
        return n;
    };
    ASSERT_TRUE(paced(g, pace, [&] { return count() >= 2; }, 240.0)) << "AI cars come out around the player";

    NavGraph* roads = NavGraph::graphOfKind(NavGraphKind::Road);
    ASSERT_NE(roads, nullptr);
    std::map<AiDriver*, Vector3> start;
    for (AiDriver* car : sp.activeCars()) start[car] = car->transform()->position();
    for (int i = 0; i < 6 * 60; ++i) pace.frame(g.w()), count();
    int moved = 0, onLane = 0, checked = 0;
    const Vector3 cam = Camera::main()->transform()->position();
    for (AiDriver* car : sp.activeCars()) {
        const Vector3 p = car->transform()->position();
        EXPECT_LE(Vector3::distance(p, cam), 300.0f) << "cars live around the camera";
        if (!start.count(car)) continue;
        ++checked;
        if (Vector3::distance(p, start[car]) > 10.0f) ++moved;
        if (!roads->nearestLanePosition(p, 3.0f).isInvalid()) ++onLane;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(moved, 0) << "they drive";
    EXPECT_EQ(onLane, checked) << "along the lanes";
    EXPECT_LE(most, cap) << "never more than the \"Cars\" setting allows";

    // The crossing's lights were given their points by the traffic thread.
    auto lights = findObjectsOfType<TrafficLight>();
    if (!lights.empty()) {
        EXPECT_TRUE(paced(g, pace, [&] {
            for (TrafficLight* l : findObjectsOfType<TrafficLight>())
                if (!l->points().empty()) return true;
            return false;
        }, 60.0)) << "a light on the map controls lane points";
    }
    ASSERT_NE(PedestrianSpawner::instance, nullptr);
    EXPECT_TRUE(paced(g, pace, [&] { return !PedestrianSpawner::instance->alive().empty(); }, 120.0)) << "people walk";
}

// Now and then the spawner puts out a truck that tows its box trailer: the trailer stands behind it
// on the road, goes with it into the pool and comes out behind it again, and no player coupler takes it.
TEST(TrafficGameTest, TheSpawnerPutsOutTrucksWithTheirTrailersInTow) {
    test::Game g;
    traffic_test::TrafficPace pace;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    TrafficSpawner& sp = *TrafficSpawner::instance;
    bool truckModel = false;
    for (const auto& base : sp.baseCar) truckModel = truckModel || (base && base->getComponent<FixedTrailerJoint>());
    ASSERT_TRUE(truckModel) << "the built-in traffic has a truck among its models";
    auto truckOut = [&]() -> FixedTrailerJoint* {
        for (AiDriver* car : sp.activeCars())
            if (auto* joint = car->getComponent<FixedTrailerJoint>()) return joint;
        return nullptr;
    };
    // Cars are sent back until a truck comes out (one model in three is the truck).
    FixedTrailerJoint* truck = nullptr;
    for (int round = 0; round < 40 && !truck; ++round) {
        ASSERT_TRUE(paced(g, pace, [&] { return !sp.activeCars().empty(); }, 120.0)) << "traffic comes out";
        if ((truck = truckOut())) break;
        for (AiDriver* car : sp.activeCars()) sp.returnCarToPool(car);
    }
    ASSERT_NE(truck, nullptr) << "a truck came out";
    ASSERT_TRUE(paced(g, pace, [&] { return truck->spawnedTrailer.get() != nullptr; }, 30.0)) << "its trailer is made when it starts";
    for (int i = 0; i < 60; ++i) pace.frame(g.w());
    GameObject* trailer = truck->spawnedTrailer.get();
    ASSERT_NE(trailer, nullptr);
    if (!truck->gameObject()->activeSelf()) GTEST_SKIP() << "the truck went back to its pool meanwhile";
    EXPECT_TRUE(trailer->activeSelf());
    const Vector3 behind = truck->transform()->position() - trailer->transform()->position();
    EXPECT_NEAR(behind.magnitude(), 7.3f, 1.5f) << "the trailer hangs on the fifth wheel";
    EXPECT_GT(Vector3::dot(behind, truck->transform()->forward()), 5.0f) << "behind the truck";
    EXPECT_EQ(trailer->getComponent<TrailerUnit>(), nullptr) << "nothing a player's coupler takes";
    AiDriver* driver = truck->getComponent<AiDriver>();
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->aiObject.get(), nullptr);
    EXPECT_GT(driver->aiObject->bounds().size().z, 15.0f) << "the obstacle volume takes the trailer in";

    // It drives with its load in tow.
    const Vector3 from = truck->transform()->position();
    for (int i = 0; i < 10 * 60 && truck->gameObject()->activeSelf(); ++i) pace.frame(g.w());
    if (truck->gameObject()->activeSelf()) {
        EXPECT_GT(Vector3::distance(from, truck->transform()->position()), 20.0f) << "the truck drives";
        EXPECT_LT(Vector3::distance(truck->transform()->position(), trailer->transform()->position()), 9.0f) << "its trailer follows";
    }

    sp.returnCarToPool(driver);
    g.w().step();
    EXPECT_FALSE(trailer->activeSelf()) << "into the pool with its truck";
}

// A stop line placed on a road gives the lane there its "PointStop"; a map loaded for play drops the
// marker and keeps the point.
TEST(TrafficGameTest, AStopLineOnTheRoadMakesAStopPointForTheDrivers) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    NavGraph* roads = NavGraph::graphOfKind(NavGraphKind::Road);
    ASSERT_NE(roads, nullptr);
    // On the road under the starter truck's nearest lane.
    const Vector3 near = test::Game::truck()->transform()->position();
    LanePosition lane = roads->nearestLanePosition(near, 50.0f);
    ASSERT_FALSE(lane.isInvalid());
    GameObject* tpl = Resources::load<GameObject>(std::string("Editor/Final/") + TrafficContent::roadStop);
    ASSERT_NE(tpl, nullptr);
    GameObject* stop = instantiate(tpl);
    auto* marker = stop->getComponent<RoadStopMarker>();
    auto* object = stop->getComponent<WorldObject>();
    ASSERT_TRUE(marker && object);
    EXPECT_EQ(marker->o.get(), object);
    stop->transform()->setPosition(lane.position());
    object->storeTransform();
    marker->load({});
    std::shared_ptr<TrafficPointRef> point = roads->addTrafficPoint(lane.position(), "Other");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->ruleName, RoadStopMarker::pointName) << "the stop line's point came first and keeps its name";

    object->stripEditorComponents();
    g.w().step();
    EXPECT_EQ(stop->getComponent<RoadStopMarker>(), nullptr) << "dropped for play";
    EXPECT_EQ(roads->addTrafficPoint(lane.position(), "Other"), point) << "the point stays";
}
