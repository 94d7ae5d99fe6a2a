// The built-in map's roads in the running game: they stream in with their bent, collidable surface,
// the shipped graphs hold their lanes, and the starter truck drives along the town road on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/runtime/MapOrigin.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelBase.h"
#include "roads/NavGraph.h"
#include "tests/app/GameFixture.h"
#include "tests/app/RoadDriving.h"
#include "world/roads/RoadElement.h"

using namespace engine;


TEST(RoadsInGameTest, TheStarterTruckDrivesOnTheTownRoad) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); })) << "the map and the starter truck are there";
    ASSERT_TRUE(g.waitFor(test::roadsStreamedIn)) << "the roads around the start stream in with their surface";
    g.w().stepSeconds(3.0);

    // The shipped graphs are the roads' lanes: the town road's lane nodes sit on it.
    for (NavGraphKind kind : {NavGraphKind::Road, NavGraphKind::GPS}) {
        NavGraph* graph = NavGraph::graphOfKind(kind);
        ASSERT_NE(graph, nullptr);
        const Vector3 lane = MapOrigin::worldToLocal(Vector3D(700, 0, 668 + 2));
        RoadNodeRef k;
        for (float y = 60; y < 140 && k.isInvalid(); y += 0.5f) k = graph->findNearestNode({lane.x, y, lane.z}, 4.0f);
        ASSERT_FALSE(k.isInvalid()) << int(kind);
        auto node = graph->getNode(k);
        EXPECT_TRUE(node->labelled);
        EXPECT_FALSE(node->forwardLinks.empty() && node->backwardLinks.empty());
    }

    DrivableVehicle* truck = test::Game::truck();
    ASSERT_NE(truck, nullptr);
    const test::RoadDrive d = test::driveOnRoad(g, *truck, 8.0);
    ASSERT_TRUE(d.entered) << "the player sits in the truck";
    const Vector3D start = d.start, end = d.end;
    EXPECT_GT(end.x - start.x, 30.0) << "it drove east along the road";
    EXPECT_LT(std::fabs(end.z - 668.0), 6.0) << "and stayed on it";
    ASSERT_GT(d.grounded, 0);
    EXPECT_GT(d.onRoadShare(), 0.9) << "its wheels rolled on the road's surface";
}

// The starter truck stands in the town road's right-hand lane, heading with it, and leaves the
// oncoming lane free: standing across the middle it held up the traffic both ways for as long as
// the player left it there.
TEST(RoadsInGameTest, TheStarterTruckLeavesTheOncomingLaneFree) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    DrivableVehicle* truck = test::Game::truck();
    ASSERT_NE(truck, nullptr);
    NavGraph* roads = NavGraph::graphOfKind(NavGraphKind::Road);
    ASSERT_NE(roads, nullptr);
    const Vector3 at = truck->transform()->position(), forward = truck->transform()->forward();

    const LanePosition own = roads->nearestLanePosition(at, 6.0f);
    ASSERT_FALSE(own.isInvalid());
    EXPECT_GT(Vector3::dot(own.direction(), forward), 0.9f) << "it heads the way its lane runs";
    const Vector3 left = -truck->transform()->right();
    const LanePosition oncoming = roads->nearestLanePosition(at + left * 4.0f, 3.0f);
    ASSERT_FALSE(oncoming.isInvalid());
    ASSERT_LT(Vector3::dot(oncoming.direction(), forward), -0.9f) << "the lane beside it runs the other way";

    // How far the truck reaches towards the oncoming lane, over every solid part of it.
    float reach = 0.0f;
    for (Collider* c : truck->gameObject()->getComponentsInChildren<Collider>()) {
        if (c->isTrigger()) continue;
        const Bounds b = c->bounds();
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                reach = std::max(reach, Vector3::dot(b.center + Vector3(sx * b.extents.x, 0, sz * b.extents.z) - at, left));
    }
    ASSERT_GT(reach, 0.5f) << "the truck has solid parts";
    const float laneGap = Vector3::dot(oncoming.position() - at, left);
    EXPECT_GT(laneGap - reach, 1.0f) << "an oncoming car (about 1 m either side of its lane) passes it";
}
