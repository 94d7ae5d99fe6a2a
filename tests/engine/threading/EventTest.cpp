/*
 * Shows how the two events differ: an AutoResetEvent holds at most one set, which the next
 * successful wait takes away, while a ManualResetEvent stays set for every waiter until reset() is
 * called. Single-threaded steps use waitFor(0ms) to look at the state without blocking, which on
 * an AutoResetEvent also uses up a pending set. The threaded tests count releases in an atomic and
 * mostly bound their waits, so that a lost wake-up shows as a failed check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/threading/AutoResetEvent.h"
#include "engine/threading/ManualResetEvent.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Polls until `done` holds or the deadline passes; keeps failing tests from hanging.
template <class F>
bool eventually(F done, std::chrono::milliseconds limit = 5s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The deadline is looked at only after `done` has failed, so the condition is tried at
        // least once even with a limit of zero.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(AutoResetEvent, KeepsASetThatCameBeforeTheWaitAndConsumesIt) {
    AutoResetEvent event;
    EXPECT_FALSE(event.waitFor(0ms));
    event.set();
    event.set();  // sets do not add up
    EXPECT_TRUE(event.waitFor(0ms));
    EXPECT_FALSE(event.waitFor(0ms));

    event.set();
    event.wait();  // returns at once
    EXPECT_FALSE(event.waitFor(0ms));

    event.set();
    event.reset();
    EXPECT_FALSE(event.waitFor(0ms));

    AutoResetEvent initially(true);
    EXPECT_TRUE(initially.waitFor(0ms));
    EXPECT_FALSE(initially.waitFor(0ms));
}

TEST(AutoResetEvent, WaitForTimesOutAfterTheTimeout) {
    AutoResetEvent event;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.waitFor(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(AutoResetEvent, OneSetReleasesExactlyOneOfTwoWaiters) {
    AutoResetEvent event;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            if (event.waitFor(10s)) ++released;
        });

    // This may run before either thread has begun to wait. The event keeps the set for whichever
    // comes first, so both orders give released == 1.
    event.set();
    ASSERT_TRUE(eventually([&] { return released == 1; }));
    std::this_thread::sleep_for(50ms);  // room for a wrong second release
    EXPECT_EQ(released, 1);

    event.set();
    ASSERT_TRUE(eventually([&] { return released == 2; }));
    for (auto& t : waiters) t.join();
    EXPECT_FALSE(event.waitFor(0ms));
}

TEST(AutoResetEvent, PingPongLosesNoWakeUp) {
    AutoResetEvent ping, pong;
    constexpr int rounds = 2000;
    std::atomic<bool> ok{true};
    std::thread other([&] {
        for (int i = 0; i < rounds; ++i) {
            // A timeout is noted but does not leave the loop: pong is still set, so both sides
            // finish their 2000 rounds and join() returns.
            if (!ping.waitFor(5s)) ok = false;
            pong.set();
        }
    });
    for (int i = 0; i < rounds; ++i) {
        ping.set();
        if (!pong.waitFor(5s)) ok = false;
    }
    other.join();
    EXPECT_TRUE(ok);
}

TEST(ManualResetEvent, StaysSetAndReleasesEveryWaiter) {
    ManualResetEvent event;
    EXPECT_FALSE(event.isSet());
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (event.waitFor(10s)) ++released;
        });
    // A fifth waiter uses the untimed wait(), so one set must free both kinds: 4 + 1 = 5.
    waiters.emplace_back([&] {
        event.wait();
        ++released;
    });
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(released, 0);

    event.set();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released, 5);
    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.waitFor(0ms));
    EXPECT_TRUE(event.waitFor(0ms));

    event.reset();
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.waitFor(10ms));
    EXPECT_TRUE(ManualResetEvent(true).isSet());
}

}  // namespace
