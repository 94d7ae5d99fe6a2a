/*
 * Checks that a pool runs every task posted to it, on several threads at once, past exceptions and
 * during its own destruction, and that waitIdle() covers running tasks as well as queued ones.
 * Tasks write to locals by reference, and those declared after the pool die before it, so such
 * tests call waitIdle() before they end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/threading/ManualResetEvent.h"
#include "engine/threading/ThreadPool.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

class ThreadPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    LogCapture log;
};

TEST_F(ThreadPoolTest, RunsEveryPostedTask) {
    ThreadPool pool(4);
    EXPECT_EQ(pool.threadCount(), 4u);
    std::atomic<int> sum{0};
    // `i` is captured by value because the loop changes it while tasks run. The sum is 1000 * 1001
    // / 2 = 500500.
    for (int i = 1; i <= 1000; ++i) pool.post([&sum, i] { sum += i; });
    pool.waitIdle();
    EXPECT_EQ(sum, 500500);
    EXPECT_EQ(pool.pendingCount(), 0u);
    EXPECT_GE(ThreadPool().threadCount(), 1u);
}

TEST_F(ThreadPoolTest, TasksRunInParallelOnAllThreads) {
    constexpr int n = 4;
    ThreadPool pool(n);
    std::atomic<int> arrived{0};
    std::atomic<int> metAll{0};
    // Each task waits for all the others: only n threads at once can get them all through.
    for (int i = 0; i < n; ++i)
        pool.post([&] {
            ++arrived;
            // The deadline turns a pool with too few threads into a failure: three tasks alone
            // would see arrived stay at 3 and give up.
            auto end = std::chrono::steady_clock::now() + 30s;
            while (arrived < n && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
            if (arrived == n) ++metAll;
        });
    pool.waitIdle();
    EXPECT_EQ(metAll, n);
}

TEST_F(ThreadPoolTest, SurvivesThrowingTasks) {
    ThreadPool pool(2);
    std::atomic<int> ran{0};
    pool.post([] { throw std::runtime_error("route not found"); });
    // An int is no std::exception, so a handler for that type alone would miss it.
    pool.post([] { throw 7; });
    for (int i = 0; i < 10; ++i) pool.post([&] { ++ran; });
    pool.waitIdle();
    EXPECT_EQ(ran, 10);
    EXPECT_EQ(log.errorCount(), 2);
    EXPECT_TRUE(log.contains("route not found"));
}

TEST_F(ThreadPoolTest, WaitIdleWaitsForRunningTasksToo) {
    ThreadPool pool(1);
    std::atomic<bool> finished{false};
    ManualResetEvent started;
    pool.post([&] {
        started.set();
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    ASSERT_TRUE(started.waitFor(30s)) << "the task has left the queue and runs";
    pool.waitIdle();
    EXPECT_TRUE(finished);
}

TEST_F(ThreadPoolTest, DestructorRunsQueuedTasksThenJoins) {
    std::atomic<int> ran{0};
    ManualResetEvent go;
    {
        ThreadPool pool(1);
        // This task holds the only thread, so the 20 after it stay queued. The count may be 21
        // while this one has not been picked up yet.
        pool.post([&] { go.waitFor(5s); });
        for (int i = 0; i < 20; ++i) pool.post([&] { ++ran; });
        EXPECT_GE(pool.pendingCount(), 20u);
        go.set();
    }
    EXPECT_EQ(ran, 20);
}

TEST_F(ThreadPoolTest, WaitIdleFromItsOwnTaskIsRefusedNotDeadlocked) {
    ThreadPool pool(1);
    std::atomic<bool> returned{false};
    pool.post([&] {
        pool.waitIdle();
        returned = true;
    });
    pool.waitIdle();
    EXPECT_TRUE(returned);
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(ThreadPoolTest, SharedPoolIsOneInstanceThatRuns) {
    auto& a = ThreadPool::shared();
    EXPECT_EQ(&a, &ThreadPool::shared());
    ManualResetEvent done;
    a.post([&] { done.set(); });
    EXPECT_TRUE(done.waitFor(5s));
    // Lets the task return from set() before `done` goes out of scope.
    a.waitIdle();
}

}  // namespace
