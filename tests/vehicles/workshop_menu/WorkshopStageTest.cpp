#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FakeHosts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"
#include "ui/workshop/ModShopHost.h"
#include "core/runtime/HostRegistry.h"
#include "ui/workshop/WorkshopScene.h"

using namespace engine;

namespace {

class WorkshopStageTest : public ::testing::Test {
protected:
    // The sun, weather and traffic around the stage, as the stage switches them.
    struct World : ModShopHost::Null {
        std::vector<bool>* shown = nullptr;
        void showWorld(bool worldShown) override { shown->push_back(worldShown); }
    };
    void SetUp() override { test::installHost<ModShopHost, World>().shown = &worldShown; }
    test::TestWorld world;
    std::vector<bool> worldShown;
};

TEST_F(WorkshopStageTest, StageIsMadeOnceAndShowSwitchesTheWorldOff) {
    WorkshopScene* stage = WorkshopScene::getInstance();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(WorkshopScene::getInstance(), stage);
    ASSERT_TRUE(stage->vehicleSpawnPos);
    world.step();

    // The line-up's ground ray from above the spawn point lands on the stage's floor.
    Vector3 spawn = stage->vehicleSpawnPos->position();
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::get().raycast(spawn + Vector3::up(), Vector3::down(), hit, 99.0f,
                                            LayerMask::getMask({"Default"})));
    EXPECT_NEAR(hit.point.y, spawn.y, 0.01f);

    stage->show();
    EXPECT_TRUE(stage->gameObject()->activeSelf());
    EXPECT_TRUE(stage->isShown());
    stage->hide();
    EXPECT_FALSE(stage->gameObject()->activeSelf());
    EXPECT_FALSE(stage->isShown());
    EXPECT_EQ(worldShown, (std::vector<bool>{false, true}));
    // Hidden, it is still the one stage.
    EXPECT_EQ(WorkshopScene::getInstance(), stage);
}

}  // namespace
