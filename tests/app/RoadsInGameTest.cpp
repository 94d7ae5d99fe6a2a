// The built-in map's roads in the running game: they stream in with their bent, collidable surface,
// the shipped graphs hold their lanes, and the starter truck drives along the town road on them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/runtime/MapOrigin.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelBase.h"
#include "roads/NavGraph.h"
#include "tests/app/GameFixture.h"
#include "world/roads/RoadElement.h"

using namespace engine;

namespace {
// The road element whose collider the wheel stands on, or null.
RoadElement* roadUnder(const WheelBase& wheel) {
    WheelHit hit;
    if (!wheel.getGroundHit(hit) || !hit.collider) return nullptr;
    return hit.collider->getComponentInParent<RoadElement>(true);
}

bool roadsStreamedIn() {
    int ready = 0;
    for (RoadElement* r : findObjectsOfType<RoadElement>())
        for (const auto& c : r->rmcs)
            if (c && c->mesh() && !c->mesh()->indices.empty()) ++ready;
    return ready > 0;
}
}  // namespace

TEST(RoadsInGameTest, TheStarterTruckDrivesOnTheTownRoad) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); })) << "the map and the starter truck are there";
    ASSERT_TRUE(g.waitFor(roadsStreamedIn)) << "the roads around the start stream in with their surface";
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
    ASSERT_TRUE(truck->exitPos.get());
    Player::instance->teleport(truck->exitPos.get(), Vector3::zero());
    g.w().step(5);
    g.tap(KeyCode::F);
    ASSERT_EQ(DrivableVehicle::actual, truck) << "the player sits in the truck";
    g.tap(KeyCode::I);
    g.w().stepSeconds(1.0);
    g.tap(KeyCode::Space);

    const Vector3D start = MapOrigin::localToWorld(truck->transform()->position());
    auto wheels = truck->gameObject()->getComponentsInChildren<WheelBase>();
    ASSERT_FALSE(wheels.empty());
    int onRoad = 0, grounded = 0;
    g.w().input().pressKey(KeyCode::W);
    for (int i = 0; i < 8 * 60; ++i) {
        g.w().step(1);
        for (WheelBase* wheel : wheels) {
            if (!wheel->isGrounded()) continue;
            ++grounded;
            if (roadUnder(*wheel)) ++onRoad;
        }
    }
    g.w().input().releaseKey(KeyCode::W);
    const Vector3D end = MapOrigin::localToWorld(truck->transform()->position());
    EXPECT_GT(end.x - start.x, 30.0) << "it drove east along the road";
    EXPECT_LT(std::fabs(end.z - 668.0), 6.0) << "and stayed on it";
    ASSERT_GT(grounded, 0);
    EXPECT_GT(double(onRoad) / double(grounded), 0.9) << "its wheels rolled on the road's surface";
}
