// Traffic in the running game: AI cars come out around the player on the built-in map's roads,
// drive along the lanes and stay at the "Cars" density; the crossing's lights have their points;
// people walk the pavements.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "environment/traffic/Pedestrians.h"
#include "environment/traffic/TrafficLight.h"
#include "roads/NavGraph.h"
#include "tests/app/GameFixture.h"
#include "tests/vehicles/traffic/TrafficFixture.h"
#include "vehicles/traffic/AiDriver.h"
#include "vehicles/traffic/TrafficSimulation.h"
#include "vehicles/traffic/TrafficSpawner.h"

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
