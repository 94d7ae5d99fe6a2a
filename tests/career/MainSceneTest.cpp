#include <gtest/gtest.h>

#include "career/ContractPricing.h"
#include "career/MoneyRegistry.h"
#include "app/GameScenes.h"
#include "core/persistence/ProfileManager.h"
#include "engine/core/SceneManager.h"
#include "environment/GameClock.h"
#include "environment/SleepMeter.h"
#include "tests/support/TestWorld.h"

// The main scene brings the economy and the clock up with the other managers, and they run on the
// profile that the start-up selects.
TEST(MainSceneTest, TheEconomyAndTheClockRunInTheGame) {
    test::TestWorld world;
    registerGameScenes();
    engine::SceneManager::loadScene("Main");
    world.stepSeconds(3.0);  // the logo plays before the profile is chosen

    ASSERT_NE(ContractPricing::instance, nullptr);
    ASSERT_NE(MoneyRegistry::instance, nullptr);
    ASSERT_NE(GameClock::instance, nullptr);
    ASSERT_NE(SleepMeter::instance, nullptr);
    ASSERT_NE(ProfileManager::instance, nullptr);
    ASSERT_NE(ProfileManager::instance->profile, nullptr);
    EXPECT_TRUE(world.logContains("Gravel: "));
    EXPECT_NE(ContractPricing::instance->loadTypeInfo(LoadType::Graphite), nullptr);
    EXPECT_EQ(MoneyRegistry::instance->getMoney(MoneyType::Money).value(), 10000);

    double before = GameClock::instance->getTime();
    float fatigue = SleepMeter::instance->getSleep();
    world.stepSeconds(2);
    EXPECT_GT(GameClock::instance->getTime(), before);
    EXPECT_NEAR(GameClock::instance->getTime() - before, 2.0 * GameClock::instance->speed, 0.05 * GameClock::instance->speed);
    EXPECT_GT(SleepMeter::instance->getSleep(), fatigue);
    EXPECT_FLOAT_EQ(ProfileManager::instance->profile->getFloat("Time", 0),
                    static_cast<float>(GameClock::instance->getTime()));
}
