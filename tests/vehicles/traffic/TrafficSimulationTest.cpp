// The traffic hub: its AI step runs the registered work in order at 10 Hz and stops and joins its
// loops when destroyed; a failing object or request does not cost the rest of the step; work that
// is gone is skipped; traffic-point requests mark a lane and the lanes beside it running the same way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Runtime.h"
#include "roads/TrafficPointRef.h"
#include "tests/vehicles/traffic/TrafficFixture.h"

using namespace engine;
using namespace traffic_test;

namespace {
struct Counting : TrafficWork {
    std::atomic<int> steps{0};
    void trafficStep() override { ++steps; }
};
struct Throwing : TrafficWork {
    void trafficStep() override { throw std::runtime_error("driver fell over"); }
};
}  // namespace

TEST(TrafficSimulationTest, TheAiStepRunsInTheBackgroundAndStopsWhenTheHubIsDestroyed) {
    TrafficWorld world;
    auto agent = std::make_shared<Counting>();
    auto driver = std::make_shared<Counting>();
    world.hub->addAgent(agent);
    world.hub->addDriver(driver);
    world.hub->addDriver(driver);  // registered once
    ASSERT_TRUE(world.waitFor([&] { return driver->steps.load() >= 3; })) << "the AI loop steps the drivers";
    EXPECT_TRUE(world.hub->loopsRunning());
    EXPECT_GE(agent->steps.load(), 3);
    EXPECT_EQ(world.hub->driverCount(), 1u);

    destroyImmediate(world.hub->gameObject());
    world.w.step(1);
    const int after = driver->steps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(driver->steps.load(), after) << "the loops were stopped and joined with the hub";
    EXPECT_EQ(TrafficSimulation::instance, nullptr);
}

TEST(TrafficSimulationTest, AFailingObjectOrRequestKeepsTheRestOfTheStep) {
    TrafficWorld world(false);
    test::GraphSketch s;
    straightLane(s, {0, 0, 0}, {100, 0, 0});
    mainGraph(s);
    auto bad = std::make_shared<Throwing>();
    auto good = std::make_shared<Counting>();
    world.hub->addDriver(bad);
    world.hub->addDriver(good);
    std::atomic<int> answered{0};
    world.hub->requestTrafficPoints({20, 0, 1}, "PointStop", [&](const TrafficPoints&) {
        ++answered;
        throw std::runtime_error("callback failed");
    });
    TrafficPoints second;
    world.hub->requestTrafficPoints({50, 0, 1}, "PointStop", [&](const TrafficPoints& p) {
        second = p;
        ++answered;
    });
    world.hub->runStep();
    EXPECT_EQ(good->steps.load(), 1) << "the driver after the failing one is still stepped";
    EXPECT_EQ(answered.load(), 2) << "the request after the failing one is still handled";
    EXPECT_EQ(second.size(), 1u);
    EXPECT_TRUE(world.w.logContains("driver fell over"));

    // Work whose owner is gone is skipped; requests are handled once.
    good.reset();
    world.hub->runStep();
    EXPECT_EQ(answered.load(), 2);
}

TEST(TrafficSimulationTest, ALightRequestMarksEveryLaneBesideItRunningTheSameWay) {
    TrafficWorld world(false);
    test::GraphSketch s;
    // A three-lane one-way road going +x, lanes 4.2 m apart, and a lane the other way beyond.
    for (float z : {0.0f, 4.2f, 8.4f}) straightLane(s, {0, 0, z}, {100, 0, z});
    straightLane(s, {100, 0, 12.6f}, {0, 0, 12.6f});
    mainGraph(s);
    TrafficPoints got;
    int calls = 0;
    world.hub->requestTrafficPoints({45, 0, 4.2f}, "PointSemaphore", [&](const TrafficPoints& p) { got = p, ++calls; });
    TrafficPoints none;
    world.hub->requestTrafficPoints({45, 0, 40}, "PointSemaphore", [&](const TrafficPoints& p) { none = p, ++calls; });
    world.hub->runStep();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got.size(), 3u) << "its own lane and the two beside it, not the opposite one";
    for (const auto& p : got) EXPECT_EQ(p->ruleName, "PointSemaphore");
    EXPECT_TRUE(none.empty()) << "no lane within 3 m: no point";
    // A second request for the same place gets the same points back.
    TrafficPoints again;
    world.hub->requestTrafficPoints({45, 0, 4.2f}, "PointStop", [&](const TrafficPoints& p) { again = p; });
    world.hub->runStep();
    ASSERT_EQ(again.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i], got[i]);
}

TEST(TrafficSimulationTest, TheRoadsAroundTheCameraArePrefetchedOnceItMovesFar) {
    TrafficWorld world(false);
    test::GraphSketch s;
    straightLane(s, {0, 0, 0}, {100, 0, 0});
    mainGraph(s);
    EXPECT_TRUE(world.hub->prefetchRoads()) << "the first check always prefetches";
    EXPECT_FALSE(world.hub->prefetchRoads());
    world.hub->setCameraPosition({60, 0, 80});
    EXPECT_FALSE(world.hub->prefetchRoads()) << "within 100 m";
    world.hub->setCameraPosition({300, 0, 0});
    EXPECT_TRUE(world.hub->prefetchRoads());
}

// A step waiting on the frame thread (a graph loading a tag, filling its random table) while the
// hub is destroyed: the frame thread runs that work as it joins, so the step ends and so does the loop.
TEST(TrafficSimulationTest, DestroyingTheHubWhileAStepWaitsOnTheFrameThreadDoesNotHang) {
    TrafficWorld world;
    struct WaitsOnFrame : TrafficWork {
        std::atomic<int> asked{0}, answered{0};
        void trafficStep() override {
            ++asked;
            if (MainThreadDispatcher::invokeFunc([] { return 1; })) ++answered;
        }
    };
    auto work = std::make_shared<WaitsOnFrame>();
    world.hub->addDriver(work);
    // Stop stepping frames once the step has asked: it now waits for the frame thread.
    ASSERT_TRUE(world.waitFor([&] { return work->answered.load() >= 1; }));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (work->asked.load() == work->answered.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(work->asked.load(), work->answered.load()) << "a step is waiting on the frame thread";
    const auto began = std::chrono::steady_clock::now();
    destroyImmediate(world.hub->gameObject());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20)) << "the join did not hang";
    EXPECT_EQ(work->asked.load(), work->answered.load()) << "the waiting step was answered and ended";
}
