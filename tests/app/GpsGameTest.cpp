// The GPS in the running game: its map blocks made at the "Building GPS" step, the player's target
// kept in the profile, the route worker searching from the truck.
#include <gtest/gtest.h>

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/MapOrigin.h"
#include "engine/render/LineRenderer.h"
#include "environment/gps/GpsNavigator.h"
#include "roads/NavGraph.h"
#include "tests/app/GameFixture.h"
#include "world/gps/GpsMapBlocks.h"

TEST(GpsGameTest, TheGameMakesItsGpsBlocksAndFollowsAChosenTarget) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    ASSERT_NE(gps, nullptr);
    ASSERT_EQ(GpsMapBlocks::current(), gps->blocks());
    // Every placed record's cell gets its block, each built once its records have reported.
    ASSERT_TRUE(g.waitFor([&] { return gps->blocks()->runningTasks() == 0; }));
    WorldMapStore* store = WorldMapStore::instance;
    ASSERT_FALSE(store->preObjects.empty());
    std::string someId;
    for (const auto& [id, record] : store->preObjects) {
        ASSERT_NE(gps->blocks()->findBlock(gps->blocks()->blockCellOf(record->pos.toVector3())), nullptr) << id;
        someId = id;
    }
    ASSERT_TRUE(g.waitFor([&] {
        for (const auto& [id, record] : store->preObjects)
            if (!gps->blocks()->findBlock(gps->blocks()->blockCellOf(record->pos.toVector3()))->isBuilt()) return false;
        return true;
    }));

    // The markers: on foot beside the parked truck, the player and the vehicle show, not the arrow.
    g.w().step(2);
    ASSERT_NE(gps->marker(MarkerKind::Player), nullptr);
    EXPECT_TRUE(gps->marker(MarkerKind::Player)->gameObject()->activeSelf());
    EXPECT_TRUE(gps->marker(MarkerKind::Vehicle)->gameObject()->activeSelf());
    EXPECT_FALSE(gps->marker(MarkerKind::Arrow)->gameObject()->activeSelf());
    EXPECT_EQ(gps->getRouteOrigin(), test::Game::truck()->transform()) << "the parked truck is where routes start";

    // A chosen place is kept in the profile and leads the route worker.
    gps->setUserTarget({someId, "child"});
    ProfileStore* profile = ProfileManager::currentStore();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getString(GpsNavigator::targetIdKey, ""), someId);
    EXPECT_EQ(profile->getString(GpsNavigator::targetChildKey, ""), "child");
    EXPECT_EQ(gps->getTargetPlace(), (PlaceRef{someId, "child"}));
    const int before = gps->searches();
    EXPECT_TRUE(g.waitFor([&] { return gps->searches() > before; })) << "the worker searches for the new target";

    // A place by the road far from the truck: the GPS routes there along the built-in roads.
    NavGraph* graph = NavGraph::graphOfKind(NavGraphKind::GPS);
    ASSERT_NE(graph, nullptr);
    const engine::Vector3 truckAt = test::Game::truck()->transform()->position();
    std::string farId;
    float farthest = 0.0f;
    for (const auto& [id, record] : store->preObjects) {
        const engine::Vector3 at = MapOrigin::worldToLocal(record->pos);
        const float d = (at - truckAt).magnitude();
        if (d > farthest && !graph->nearestLanePosition(at, gps->roadDistanceThreshold).isInvalid()) {
            farthest = d;
            farId = id;
        }
    }
    ASSERT_FALSE(farId.empty()) << "some place lies by a road";
    ASSERT_GT(farthest, 100.0f);
    gps->setUserTarget({farId, ""});
    ASSERT_TRUE(g.waitFor([&] { return gps->getRoutePoints().size() >= 2; })) << "a route to " << farId;
    const auto route = gps->getRoutePoints();
    float length = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) length += (route[i] - route[i - 1]).magnitude();
    EXPECT_GT(length, farthest * 0.5f) << "the route runs the roads towards the place";
    g.w().step(2);
    EXPECT_TRUE(gps->lines->enabled()) << "the route line is drawn";
    gps->clearUserTarget();
    EXPECT_TRUE(gps->getTargetPlace().isEmpty());
}
