/*
 * Checks fatigue, sleeping, fast travel and the widgets and sounds that depend on the game clock.
 * The fixture puts the clock and the sleep meter on one object and gives the profile manager a
 * store in a temporary folder, where fatigue is kept. Tests set a time or a fatigue, step the
 * world and read the results back from the components or from recorded callbacks. Many set a speed
 * to zero so that frames pass without changing the value under test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeHosts.h"
#include "core/runtime/HostRegistry.h"
#include "core/persistence/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "environment/ClockText.h"
#include "environment/DayNightAmbience.h"
#include "environment/GameClock.h"
#include "environment/SleepBar.h"
#include "environment/SleepMeter.h"
#include "tests/support/TestWorld.h"

namespace {

class ClockSleepTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = world.create("Profiles")->addComponent<ProfileManager>();
        // The folder is made before the store that is pointed at it.
        std::filesystem::create_directories(world.dataDir() / "Profile S");
        manager->profile = std::make_shared<ProfileStore>((world.dataDir() / "Profile S").string());
        auto* o = world.create("Clock");
        clock = o->addComponent<GameClock>();
        meter = o->addComponent<SleepMeter>();
    }

    test::TestWorld world;
    ProfileManager* manager = nullptr;
    GameClock* clock = nullptr;
    SleepMeter* meter = nullptr;
};

}  // namespace

TEST_F(ClockSleepTest, FatigueGrowsWithGameTimeAndFeedsTheOverlayFromOne) {
    std::vector<float> levels;
    meter->fatigueOverlay = [&](float level) { levels.push_back(level); };
    EXPECT_EQ(meter->getSleep(), 0.0f);
    world.stepSeconds(10);
    // 100 seconds of game time make 1.0 with the default speed.
    EXPECT_NEAR(meter->getSleep(), 0.1f, 0.002f);
    ASSERT_FALSE(levels.empty());
    // The overlay gets fatigue minus one, so 0.1 arrives as -0.9 and the level turns positive only
    // once fatigue passes 1.
    EXPECT_NEAR(levels.back(), meter->getSleep() - 1.0f, 1e-6f);
    EXPECT_LT(levels.back(), 0.0f);

    meter->setSleep(1.5f);
    world.step(1);
    EXPECT_NEAR(levels.back(), 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(manager->profile->getFloat("sleep", 0), meter->getSleep());

    // A time lock stops fatigue with the clock.
    int screen = 0;
    // The address of the local merely identifies the owner; its value is never used. The same
    // address has to be given to release the lock.
    clock->addTimeLock(&screen);
    float held = meter->getSleep();
    world.step(30);
    EXPECT_EQ(meter->getSleep(), held);
    clock->removeTimeLock(&screen);

    manager->profile.reset();
    // With no profile to hold it, the value is dropped and fatigue reads 0.
    meter->setSleep(3);
    EXPECT_EQ(meter->getSleep(), 0.0f);
}

TEST_F(ClockSleepTest, SleepingMovesTheClockByFatigueTimesEightHours) {
    struct Case {
        float fatigue;
        double hours;
    };
    // Hours slept are fatigue limited to 0..1, times eight: 0.25 gives 2, 1.7 is capped at 8, and
    // -0.3 gives 0. No frame runs in between, so the results can be compared exactly.
    const Case cases[] = {{0.5f, 4}, {1.0f, 8}, {1.7f, 8}, {0.0f, 0}, {-0.3f, 0}, {0.25f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fatigue);
        clock->setTime(100);
        meter->setSleep(c.fatigue);
        EXPECT_DOUBLE_EQ(meter->sleep(), c.hours);
        EXPECT_DOUBLE_EQ(clock->getTime(), 100 + c.hours);
        EXPECT_EQ(meter->getSleep(), 0.0f);
    }
}

TEST_F(ClockSleepTest, FastTravelTakesHalfAnHourPerKilometreAndItsFatigue) {
    clock->speed = 0.05f;
    // Ten kilometres take five hours, and 20 + 5 reads 25, not 1: the clock counts total hours and
    // does not wrap at midnight.
    clock->setTime(20);
    meter->setSleep(0.1f);
    meter->travel(10);
    EXPECT_DOUBLE_EQ(clock->getTime(), 25);
    // Five game hours at 0.05 hours a second are 100 seconds of driving.
    EXPECT_NEAR(meter->getSleep(), 0.1f + 100 * 0.01f, 1e-5f);

    // A stopped clock brings no fatigue.
    clock->speed = 0;
    // Four kilometres still move the clock two hours, from 25 to 27. Driving seconds are hours
    // divided by speed, which has no finite value at zero, so fatigue has to stay at 1.1.
    meter->travel(4);
    EXPECT_DOUBLE_EQ(clock->getTime(), 27);
    EXPECT_NEAR(meter->getSleep(), 1.1f, 1e-5f);
}

TEST_F(ClockSleepTest, TheClockTextChangesOnlyWithTheMinute) {
    auto* label = world.create("ClockText")->addComponent<ClockText>();
    std::vector<std::string> writes;
    label->text = [&](const std::string& t) { writes.push_back(t); };
    clock->speed = 1.0f / 3600.0f;  // a game second per second
    clock->setTime(7.0);
    world.step(30);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], "7:0");
    // Set to 7:00:59.9, still in the minute already written. One more second crosses into 7:01 and
    // causes exactly one new write, with the minute unpadded.
    clock->setTime(7.0 + 59.9 / 3600.0);
    world.stepSeconds(1);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], "7:1");

    // Without developer mode a press does nothing, so the time stays just past 7:01. With it, the
    // second press moves on an hour to 8:01.
    label->press();
    EXPECT_LT(clock->getTime(), 7.1);
    test::installDeveloperMode();
    label->press();
    EXPECT_GT(clock->getTime(), 8.0);
    world.step(1);
    EXPECT_EQ(writes.back(), "8:1");
}

TEST_F(ClockSleepTest, TheSleepBarMovesInStepsOfTwoHundredths) {
    // Stops fatigue from growing, so the bar sees just the values set here.
    meter->speed = 0;
    auto* bar = world.create("SleepBar")->addComponent<SleepBar>();
    std::vector<float> values;
    bar->barView = [&](float v) { values.push_back(v); };
    meter->setSleep(0.1f);
    world.step(3);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], 0.1f);
    meter->setSleep(0.11f);  // same step
    world.step(1);
    EXPECT_EQ(values.size(), 1u);
    // 0.025 above the last value shown, more than one step of 0.02, whereas 0.11 was only 0.01
    // above it. The bar receives the value itself, not one rounded to a step.
    meter->setSleep(0.125f);
    world.step(1);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(values[1], 0.125f);

    bar->press();
    EXPECT_FLOAT_EQ(meter->getSleep(), 0.125f);
    test::installDeveloperMode();
    bar->press();
    EXPECT_EQ(meter->getSleep(), 0.0f);
}

TEST_F(ClockSleepTest, DayAndNightSoundsCrossFade) {
    clock->speed = 0;
    auto* o = world.create("Ambience");
    // Kept inactive until both sources are assigned and the hour is set, because the starting
    // volumes are taken as maxima on the first active frame.
    o->setActive(false);
    auto* day = world.create("Day")->addComponent<engine::AudioSource>();
    auto* night = world.create("Night")->addComponent<engine::AudioSource>();
    day->setVolume(0.8f);
    night->setVolume(0.5f);
    auto* ambience = o->addComponent<DayNightAmbience>();
    ambience->daySound = day;
    ambience->nightSound = night;
    clock->setTime(23);
    o->setActive(true);
    world.step(1);  // starts: the volumes now are the maxima

    // Volume moves by 1 per second: half a second takes the day sound from 0.8 to 0.3, while the
    // night sound already stands at its maximum.
    world.stepSeconds(0.5);
    EXPECT_NEAR(day->volume(), 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(night->volume(), 0.5f);
    world.stepSeconds(1);
    EXPECT_FLOAT_EQ(day->volume(), 0.0f);

    clock->setTime(12);
    // Both fade at once: day rises from 0 to 0.25 as night falls from 0.5 to 0.25. Later each
    // stops at its own limit, day at 0.8 rather than 1.
    world.stepSeconds(0.25);
    EXPECT_NEAR(day->volume(), 0.25f, 0.02f);
    EXPECT_NEAR(night->volume(), 0.25f, 0.02f);
    world.stepSeconds(1);
    EXPECT_FLOAT_EQ(day->volume(), 0.8f);
    EXPECT_FLOAT_EQ(night->volume(), 0.0f);
}
