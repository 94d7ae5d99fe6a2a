/*
 * Checks the life of a worker: start, prompt stop from any of the waits tried here, restart, and
 * an end by exception or destructor. The loop polls its Context for a stop request; its sleeps go
 * through that Context, while the events it waits on are registered with addWake() before start()
 * so that stop() can wake them too. Results cross threads in atomics, and `log` holds what the
 * worker reported.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/threading/AutoResetEvent.h"
#include "engine/threading/ManualResetEvent.h"
#include "engine/threading/WorkerThread.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
bool eventually(F done, std::chrono::milliseconds limit = 5s) {
    auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class WorkerThreadTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    LogCapture log;
};

// The loop blocks for much longer than the allowed stop time, so only a real wake-up passes.
constexpr auto longBlock = 30s;
constexpr auto prompt = 3s;

TEST_F(WorkerThreadTest, StopWakesTheLoopFromEveryKindOfWait) {
    struct Case {
        const char* name;
        // Makes one blocking call inside the loop. The lambdas refer to the two events above,
        // which outlive every worker made below.
        std::function<void(WorkerThread&, WorkerThread::Context&)> block;
    };
    AutoResetEvent autoEvent;
    ManualResetEvent manualEvent;
    const Case cases[] = {
        {"sleep", [](WorkerThread&, WorkerThread::Context& c) { c.sleepFor(longBlock); }},
        {"auto event", [&](WorkerThread&, WorkerThread::Context&) { autoEvent.waitFor(longBlock); }},
        {"auto event, untimed", [&](WorkerThread&, WorkerThread::Context&) { autoEvent.wait(); }},
        {"manual event", [&](WorkerThread&, WorkerThread::Context&) { manualEvent.waitFor(longBlock); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The events are shared by all cases. A set left over from the case before would end the
        // first wait at once and push `rounds` past 1.
        manualEvent.reset();
        autoEvent.reset();
        WorkerThread worker("Test");
        worker.addWake(autoEvent);
        worker.addWake(manualEvent);
        std::atomic<int> rounds{0};
        ASSERT_TRUE(worker.start([&](WorkerThread::Context& context) {
            while (!context.stopRequested()) {
                ++rounds;
                c.block(worker, context);
            }
        }));
        ASSERT_TRUE(eventually([&] { return rounds > 0; }));
        std::this_thread::sleep_for(10ms);  // let it get into the wait
        // Should stop() fail to wake the loop, free it by hand so the test fails instead of hanging.
        ManualResetEvent stopped;
        std::thread watchdog([&] {
            if (!stopped.waitFor(prompt)) {
                autoEvent.set();
                manualEvent.set();
            }
        });
        auto start = Clock::now();
        worker.stop();
        // Must come before the join, or the watchdog would sit out its full 3 seconds and then set
        // the events.
        stopped.set();
        watchdog.join();
        EXPECT_LT(Clock::now() - start, prompt);
        EXPECT_FALSE(worker.isRunning());
        // One round means the wait held until stop() and the loop then saw the request. A second
        // would mean the wait had ended early or the request was not yet visible on waking.
        EXPECT_EQ(rounds, 1);
    }
}

TEST_F(WorkerThreadTest, SleepRunsItsFullTimeWhenNotStopped) {
    WorkerThread worker;
    std::atomic<bool> slept{false};
    std::atomic<long long> elapsedMs{0};
    worker.start([&](WorkerThread::Context& context) {
        auto start = Clock::now();
        // True means the sleep was not cut short; the measured time backs that up.
        slept = context.sleepFor(30ms);
        elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    });
    ASSERT_TRUE(eventually([&] { return !worker.isRunning(); }));
    worker.stop();
    EXPECT_TRUE(slept);
    EXPECT_GE(elapsedMs, 30);
}

TEST_F(WorkerThreadTest, ProcessesWorkSignalledThroughItsEvent) {
    AutoResetEvent work;
    AutoResetEvent done;
    std::atomic<int> processed{0};
    WorkerThread worker("Streamer");
    worker.addWake(work);
    worker.start([&](WorkerThread::Context& context) {
        while (true) {
            work.wait();
            // stop() wakes the loop through the same event as real work, so the request is checked
            // before counting. Otherwise the stop itself would be counted and `processed` would
            // end at 4 instead of 3.
            if (context.stopRequested()) return;
            ++processed;
            done.set();
        }
    });
    for (int i = 1; i <= 3; ++i) {
        work.set();
        // Waiting for `done` before the next set matters because sets do not add up: two quick
        // ones could merge and one item would go missing.
        ASSERT_TRUE(done.waitFor(5s));
        EXPECT_EQ(processed, i);
    }
    worker.stop();
    EXPECT_EQ(processed, 3);
}

TEST_F(WorkerThreadTest, DestructorStopsAndJoins) {
    std::atomic<bool> finished{false};
    auto start = Clock::now();
    {
        WorkerThread worker;
        worker.start([&](WorkerThread::Context& context) {
            while (!context.stopRequested()) context.sleepFor(longBlock);
            std::this_thread::sleep_for(20ms);  // cleanup the destructor must wait for
            finished = true;
        });
        // Gives the loop time to reach its long sleep, so that the destructor has something to
        // wake.
        std::this_thread::sleep_for(5ms);
    }
    // Set only after the 20 ms of cleanup, so it is true here only if the destructor waited for
    // the loop to return.
    EXPECT_TRUE(finished);
    EXPECT_LT(Clock::now() - start, prompt);
}

TEST_F(WorkerThreadTest, StoppingTwiceFromManyPlacesIsHarmless) {
    WorkerThread idle;
    idle.stop();  // never started
    idle.stop();

    WorkerThread worker;
    worker.start([](WorkerThread::Context& context) {
        while (!context.stopRequested()) context.sleepFor(longBlock);
    });
    // Three calls race and a fourth follows once they are done. Whichever comes late must find the
    // worker stopped and return without logging an error.
    std::thread a([&] { worker.stop(); });
    std::thread b([&] { worker.stop(); });
    worker.stop();
    a.join();
    b.join();
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(WorkerThreadTest, StopFromTheLoopItselfDoesNotDeadlock) {
    WorkerThread worker;
    std::atomic<bool> after{false};
    worker.start([&](WorkerThread::Context& context) {
        // On the loop's own thread stop() cannot wait for the loop to end, since it would wait for
        // itself. It has to return with the request already visible to the context.
        worker.stop();
        after = context.stopRequested();
    });
    ASSERT_TRUE(eventually([&] { return !worker.isRunning(); }));
    EXPECT_TRUE(after);
    worker.stop();
}

TEST_F(WorkerThreadTest, RestartsAfterStopAndRefusesASecondStart) {
    WorkerThread worker("Router");
    std::atomic<int> runs{0};
    auto loop = [&](WorkerThread::Context& context) {
        ++runs;
        while (!context.stopRequested()) context.sleepFor(longBlock);
    };
    ASSERT_TRUE(worker.start(loop));
    // The refused start leaves the first run going. The final count of 2 shows that this call
    // never ran the loop.
    EXPECT_FALSE(worker.start(loop));
    EXPECT_TRUE(log.contains("already running"));
    worker.stop();
    ASSERT_TRUE(worker.start(loop));
    // start() may return before the new thread has entered the loop, so the count is polled.
    EXPECT_TRUE(eventually([&] { return runs == 2; }));
    // The request from the first stop must be cleared by the restart, or the second run would
    // leave its loop at once.
    EXPECT_FALSE(worker.stopRequested());
    worker.stop();
    EXPECT_EQ(runs, 2);
}

TEST_F(WorkerThreadTest, AnExceptionEndsTheLoopAndIsLogged) {
    WorkerThread worker("Terrain");
    // An exception that left a thread's function would end the whole program, so the worker has to
    // catch it, log it with its name and count as no longer running.
    worker.start([](WorkerThread::Context&) { throw std::runtime_error("bad tile"); });
    ASSERT_TRUE(eventually([&] { return !worker.isRunning(); }));
    worker.stop();
    EXPECT_TRUE(log.contains("bad tile"));
    EXPECT_TRUE(log.contains("Terrain"));
}

}  // namespace
