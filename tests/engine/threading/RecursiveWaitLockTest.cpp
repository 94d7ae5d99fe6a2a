#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/threading/RecursiveWaitLock.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {
bool takenElsewhere(RecursiveWaitLock& lock) {
    bool got = false;
    std::thread t([&] {
        got = lock.try_lock();
        if (got) lock.unlock();
    });
    t.join();
    return got;
}
}  // namespace

// Taken again by its holder, it is free for others only once every taking is released.
TEST(RecursiveWaitLockTest, FreeForOthersOnlyWhenEveryTakingIsReleased) {
    RecursiveWaitLock lock;
    lock.lock();
    EXPECT_TRUE(lock.try_lock());
    EXPECT_TRUE(lock.try_lock_for(1ms));
    lock.unlock();
    lock.unlock();
    EXPECT_FALSE(takenElsewhere(lock));
    lock.unlock();
    EXPECT_TRUE(takenElsewhere(lock));
}

// A waiter gives up while it is held and gets it once it is released.
TEST(RecursiveWaitLockTest, AWaiterGetsItOnceItIsReleased) {
    RecursiveWaitLock lock;
    lock.lock();
    std::atomic<bool> gaveUp{false}, got{false};
    std::atomic<bool> release{false};
    std::thread waiter([&] {
        gaveUp = !lock.try_lock_for(1ms);
        while (!release) std::this_thread::yield();
        got = lock.try_lock_for(60s);
        if (got) lock.unlock();
    });
    while (!gaveUp && !got) std::this_thread::yield();
    EXPECT_TRUE(gaveUp);
    lock.unlock();
    release = true;
    waiter.join();
    EXPECT_TRUE(got);
}
