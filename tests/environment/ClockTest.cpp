/*
 * Tests the game clock: how it advances, wraps into hours of the day, stops under time locks,
 * lives in the profile and colours the ambient light. Time is a count of hours that runs on past
 * 24, and speed is in game hours per second of scaled time. The fixture pairs the clock with a
 * probe that sums the same frame times, so expected values come from the time that really passed
 * and not from an assumed frame length. Tests may swap, remove or damage the profile while the
 * clock is running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/persistence/ProfileManager.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "environment/GameClock.h"
#include "tests/support/TestWorld.h"

namespace {

// Adds up the scaled frame time that the clock sees.
class TimeProbe : public engine::Cloneable<TimeProbe> {
public:
    // Summed in double so that the reference is finer than the tolerances of 1e-9 and 1e-6 it is
    // compared with.
    double seconds = 0;
    void update() override { seconds += engine::Time::deltaTime(); }
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = world.create("Profiles")->addComponent<ProfileManager>();
        profile = makeProfile("Profile A");
        manager->profile = profile;
        clock = world.create("Clock")->addComponent<GameClock>();
        probe = world.create("Probe")->addComponent<TimeProbe>();
    }
    // Makes the folder, then a store on it. Different names give independent profiles within the
    // same test world.
    std::shared_ptr<ProfileStore> makeProfile(const std::string& name) {
        std::filesystem::create_directories(world.dataDir() / name);
        return std::make_shared<ProfileStore>((world.dataDir() / name).string());
    }

    test::TestWorld world;
    ProfileManager* manager = nullptr;
    // A second owner beside the manager, so a test can put another profile in place and later
    // return to this one.
    std::shared_ptr<ProfileStore> profile;
    GameClock* clock = nullptr;
    TimeProbe* probe = nullptr;
};

}  // namespace

TEST_F(ClockTest, ANewProfileStartsAtNoonAndTheClockFollowsScaledTime) {
    EXPECT_EQ(clock->getTime(), 12.0);
    EXPECT_EQ(GameClock::formatTime(clock->getHourOfDay()), "12:0");
    clock->speed = 0.5f;
    world.step(90);
    // Guards the next check, which would prove little if hardly any time had passed.
    ASSERT_GT(probe->seconds, 1.0);
    EXPECT_NEAR(clock->getTime(), 12.0 + probe->seconds * 0.5, 1e-9);
    EXPECT_FLOAT_EQ(profile->getFloat("Time", 0), static_cast<float>(clock->getTime()));

    // 48 hours are two full days: the total stays 48 while the hour of the day wraps to 0.
    clock->setTime(12 + 36);
    EXPECT_EQ(clock->getTime(), 48.0);
    EXPECT_EQ(clock->getHourOfDay(), 0.0);
    EXPECT_EQ(clock->getHour(), 0);
}

TEST_F(ClockTest, HoursMinutesNightAndText) {
    struct Case {
        double time;
        bool night;
        const char* text;
    };
    // Day includes both limits, so 6.0 and 18.0 are day while 5.99 and 18.01 are night. Negative
    // times wrap backwards: -0.5 is 23:30. Minutes are cut, not rounded: 0.0833 hours are 4.998
    // minutes and give 4, and 5003.999999 stays at 11:59. For 5000.75, 208 days take 4992 hours,
    // which leaves 8:45.
    const Case cases[] = {
        {6.0, false, "6:0"},    {18.0, false, "18:0"}, {18.01, true, "18:0"}, {5.99, true, "5:59"},
        {12.0, false, "12:0"},  {0.0, true, "0:0"},    {30.0, false, "6:0"},  {-1.0, true, "23:0"},
        {7.0833, false, "7:4"}, {7.09, false, "7:5"},  {23.5, true, "23:30"}, {-0.5, true, "23:30"},
        {5000.75, false, "8:45"}, {5003.999999, false, "11:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        clock->setTime(c.time);
        EXPECT_EQ(clock->isNight(), c.night);
        // Raw and wrapped time must give the same text, so formatTime has to do its own wrapping.
        EXPECT_EQ(GameClock::formatTime(c.time), c.text);
        EXPECT_EQ(GameClock::formatTime(clock->getHourOfDay()), c.text);
        EXPECT_GE(clock->getHourOfDay(), 0.0);
        EXPECT_LT(clock->getHourOfDay(), 24.0);
    }
    // 42 - 24 = 18, and 18 / 24 = 0.75.
    clock->setTime(42);
    EXPECT_DOUBLE_EQ(clock->getDayFraction(), 0.75);
    EXPECT_EQ(clock->getHour(), 18);
}

TEST_F(ClockTest, TimeLocksStopGameTimeUntilTheLastOwnerLetsGo) {
    int loading = 0, advert = 0;
    clock->speed = 1;
    clock->addTimeLock(&loading);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(world.logContains("Time Lock Count: 1"));
    // Locks are held per owner and not counted per call, so adding the same owner again leaves the
    // count at 1 and a single release is enough.
    clock->addTimeLock(&loading);
    EXPECT_EQ(clock->timeLockCount(), 1);
    clock->addTimeLock(&advert);
    EXPECT_TRUE(world.logContains("Time Lock Count: 2"));
    clock->removeTimeLock(&loading);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    double frozen = clock->getTime();
    world.step(60);
    EXPECT_EQ(clock->getTime(), frozen);

    // Emptied so that the count of 0 found below must come from this release.
    world.log().clear();
    clock->removeTimeLock(&advert);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(world.logContains("Time Lock Count: 0"));
    world.step(30);
    EXPECT_GT(clock->getTime(), frozen);

    // Releasing an owner that holds nothing changes nothing, but still applies and logs.
    world.log().clear();
    clock->removeTimeLock(&advert);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(world.log().count("Time Lock Count: 0"), 1);
}

TEST_F(ClockTest, WithoutAProfileTheClockReadsNoonAndIgnoresWrites) {
    manager->profile.reset();
    // Dropped, as there is no profile to hold it. The frames that follow must not advance the
    // clock either.
    clock->setTime(30);
    world.step(10);
    EXPECT_EQ(clock->getTime(), 12.0);
    EXPECT_EQ(GameClock::currentTime(), 12.0);
}

// Game time is kept in double precision: the profile's float alone would round every frame's step
// to its own spacing (about two game seconds at 5000 hours) and stop the clock further on.
TEST_F(ClockTest, TheClockNeitherDriftsNorStopsAfterThousandsOfHours) {
    // Run from noon to about 5000 hours frame by frame.
    clock->speed = 1000;
    // At 1000 hours a second, 300 frames have to add up to about 5 seconds to pass the check for
    // 4990 below.
    world.step(300);
    double expected = 12.0 + probe->seconds * 1000.0;
    EXPECT_NEAR(clock->getTime(), expected, 1e-6);
    EXPECT_GT(clock->getTime(), 4990);

    // At 5000 hours one game minute still takes one game minute.
    for (double start : {5000.0, 100000.0}) {
        SCOPED_TRACE(start);
        // Near 100000 hours neighbouring floats are 1/128 hour apart, about 28 game seconds. A
        // frame at this speed adds far less than half of that, so a sum kept in float would never
        // move.
        clock->speed = 1.0f / 60.0f;  // a game minute per second
        clock->setTime(start);
        double seen = probe->seconds;
        while (probe->seconds - seen < 1.0) world.step(1);
        // The loop ends on the first frame at or past one second, so the measured time is used
        // instead of exactly 1.
        double seconds = probe->seconds - seen;
        EXPECT_NEAR(clock->getTime() - start, seconds * clock->speed, 1e-9);
        EXPECT_EQ(clock->getMinute(), 1);
        // The profile keeps the float.
        EXPECT_EQ(profile->getFloat("Time", 0), static_cast<float>(clock->getTime()));
    }
}

TEST_F(ClockTest, TheProfileDecidesTheTime) {
    // Has more digits than a float can hold, so the clock's own value is finer than the profile's.
    // The outside write below must still win over it.
    clock->setTime(5000.1234567);
    // A value written to the profile from elsewhere is taken at once.
    profile->setFloat("Time", 100);
    EXPECT_EQ(clock->getTime(), 100.0);
    // Another profile has its own time.
    auto other = makeProfile("Profile B");
    other->setFloat("Time", 77.5f);
    // The clock must not carry its time over to the new store, nor back again: each profile gives
    // its own value.
    manager->profile = other;
    EXPECT_EQ(clock->getTime(), 77.5);
    manager->profile = profile;
    EXPECT_EQ(clock->getTime(), 100.0);

    // Saved and read back through the profile file.
    clock->setTime(123.5);
    profile->save();
    // A new store on the same folder can know the time only from the saved file. 123.5 is exact in
    // float, so equality holds after the round trip.
    manager->profile = std::make_shared<ProfileStore>(profile->folder);
    EXPECT_EQ(clock->getTime(), 123.5);
}

TEST_F(ClockTest, ADamagedTimeStartsAgainAtNoonWithOneLogLine) {
    profile->setFloat("Time", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(clock->getTime(), 12.0);
    // Read twice on purpose: with the frames below, this shows that the message is logged once and
    // not on every read.
    EXPECT_EQ(clock->getTime(), 12.0);
    world.step(5);
    EXPECT_TRUE(std::isfinite(profile->getFloat("Time", 0)));
    EXPECT_GT(clock->getTime(), 12.0);
    EXPECT_EQ(world.log().count("Invalid game time in the profile"), 1);
}

TEST_F(ClockTest, TheAmbientLightFollowsTheDay) {
    clock->speed = 0;
    // Noon falls on the white keys at the ends of the gradient and midnight on the dark key at
    // 0.5, so the gradient is offset half a day from the day fraction. 18:00 lies midway between
    // two keys, which gives a red of (1 + 0) / 2 = 0.5.
    clock->ambients.setKeys({{engine::Color(1, 1, 1, 1), 0.0f}, {engine::Color(0, 0, 0.2f, 1), 0.5f}, {engine::Color(1, 1, 1, 1), 1.0f}},
                            {{1.0f, 0.0f}, {1.0f, 1.0f}});
    clock->setTime(12);
    world.step(1);
    EXPECT_NEAR(engine::RenderSettings::ambientLight().r, 1.0f, 1e-4);
    clock->setTime(48);  // midnight
    world.step(1);
    EXPECT_NEAR(engine::RenderSettings::ambientLight().r, 0.0f, 1e-4);
    EXPECT_NEAR(engine::RenderSettings::ambientLight().b, 0.2f, 1e-4);
    clock->setTime(18);
    world.step(1);
    EXPECT_NEAR(engine::RenderSettings::ambientLight().r, 0.5f, 1e-3);

    // The speed was set to 0 above, so a positive value afterwards must come from the named
    // configuration. An unknown name returns false.
    ASSERT_TRUE(clock->configure("Environment/GameClock"));
    EXPECT_GT(clock->speed, 0);
    EXPECT_FALSE(clock->configure("Environment/NoSuchClock"));
}
