// The GPS in the running game: its map blocks made at the "Building GPS" step, the player's target
// kept in the profile, the route worker searching from the truck.
#include <gtest/gtest.h>

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "environment/gps/GpsNavigator.h"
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
    gps->clearUserTarget();
    EXPECT_TRUE(gps->getTargetPlace().isEmpty());
}
