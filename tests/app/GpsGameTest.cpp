// The GPS in the running game: its map blocks made at the "Building GPS" step, the player's target
// kept in the profile, the route worker searching from the truck.
#include <gtest/gtest.h>

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "career/TransportCompany.h"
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
    // That record is no map point: there is nothing to lead to, and the route stays empty.

    // The transport depot at the end of the depot road: the GPS routes there along the roads.
    TransportCompanyDepot* depot = TransportCompanyDepot::instance;
    ASSERT_NE(depot, nullptr) << "the built-in map has the depot";
    const float farthest = (depot->transform()->position() - test::Game::truck()->transform()->position()).magnitude();
    ASSERT_GT(farthest, 100.0f);
    const int before = gps->searches();
    gps->setUserTarget(depot->placeRef());
    EXPECT_TRUE(g.waitFor([&] { return gps->searches() > before; })) << "the worker searches for the new target";
    ASSERT_TRUE(g.waitFor([&] { return gps->getRoutePoints().size() >= 2; })) << "a route to the depot";
    const auto route = gps->getRoutePoints();
    float length = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) length += (route[i] - route[i - 1]).magnitude();
    EXPECT_GT(length, farthest * 0.5f) << "the route runs the roads towards the depot";
    EXPECT_LT((route.back() - depot->transform()->position()).magnitude(), 40.0f) << "and ends at its gate";
    g.w().step(2);
    EXPECT_TRUE(gps->lines->enabled()) << "the route line is drawn";
    gps->clearUserTarget();
    EXPECT_TRUE(gps->getTargetPlace().isEmpty());
}
