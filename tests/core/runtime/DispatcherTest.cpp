/*
 * Exercises the queue that carries work from other threads to the frame thread: posts from both
 * sides, the time budget of a drain, failures, and what becomes of queued work when the dispatcher
 * or the game goes away. A test creates a world, usually adds a dispatcher, posts from worker
 * threads and steps the world so that the queue is drained. A synchronous post blocks its worker
 * until the frame thread has served it, so the test has to keep stepping before it joins such a
 * worker. The dispatcher's state is static and outlives a world, which is why the fixture resets
 * it around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/PendingWork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/threading/WorkerThread.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using namespace std::chrono_literals;

namespace {

class DispatcherTest : public ::testing::Test {
protected:
    // Reset before as well as after, so a test neither inherits queued work or a closed state nor
    // leaves them to the next one.
    void SetUp() override { MainThreadDispatcher::resetForTesting(); }
    void TearDown() override { MainThreadDispatcher::resetForTesting(); }

    static MainThreadDispatcher* addDispatcher(test::TestWorld& w) {
        return w.create("Dispatcher")->addComponent<MainThreadDispatcher>();
    }
    // Runs frames until `done` holds; false after 30 s, so a broken dispatcher fails instead of hanging.
    template <class F>
    static bool pumpUntil(test::TestWorld& w, F&& done) {
        auto end = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            w.step();
        }
        return true;
    }
    // Blocks until at least n items are queued, without stepping the world, so none of them is
    // served meanwhile. It also returns after 30 s without reporting it; the caller's own
    // expectations have to notice that.
    static void waitForQueued(std::size_t n) {
        auto end = std::chrono::steady_clock::now() + 30s;
        while (MainThreadDispatcher::queuedCount() < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(100us);
    }
};

}  // namespace

TEST_F(DispatcherTest, BeforeAnyDispatcherWakesOnlyTheFrameThreadMayPost) {
    test::TestWorld w;
    int ran = 0;
    EXPECT_TRUE(MainThreadDispatcher::postAction([&] { ++ran; }, true));
    EXPECT_EQ(ran, 1);  // inline, even though asynchronous
    EXPECT_EQ(MainThreadDispatcher::invokeFunc([] { return 5; }), 5);

    // Written by the worker and read after the join, so the plain string needs no lock.
    std::string error;
    std::thread worker([&] {
        try {
            MainThreadDispatcher::postAction([&] { ++ran; }, true);
        } catch (const DispatchError& e) {
            error = e.what();
        }
    });
    worker.join();
    // The text is compared in full, spelling included, so correcting the message means changing
    // this line too.
    EXPECT_EQ(error, "cannot run paralel in editor!");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(MainThreadDispatcher::queuedCount(), 0u);
}

TEST_F(DispatcherTest, TheFrameThreadsSynchronousPostsRunAtOnceItsAsynchronousOnesAtTheDrain) {
    test::TestWorld w;
    addDispatcher(w);
    std::vector<int> order;
    EXPECT_TRUE(MainThreadDispatcher::postAction([&] { order.push_back(1); }, true, 1));
    EXPECT_TRUE(MainThreadDispatcher::postAction([&] { order.push_back(1000); }, true, 1000));
    // Runs inline and so overtakes the two posts already queued. Queuing it and waiting would
    // block the very thread that has to drain the queue.
    EXPECT_EQ(MainThreadDispatcher::invokeFunc([&] { order.push_back(0); return 7; }), 7);
    EXPECT_TRUE(MainThreadDispatcher::postActionArg([&](int v) { order.push_back(v); }, 100, true, 100));
    EXPECT_EQ(order, std::vector<int>{0});
    // The two actions and the one with an argument; the inline call never entered the queue.
    EXPECT_EQ(MainThreadDispatcher::queuedCount(), 3u);
    w.step();
    // Posting order, whatever the priority.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 1000, 100}));
}

// A kind of work counted on its own: it is pending from its post until its callable is gone (run,
// or dropped with the queue), whatever other work keeps the queue busy.
TEST_F(DispatcherTest, PendingWorkCountsOnlyItsOwnPostsUntilTheyHaveRunOrBeenDropped) {
    test::TestWorld w;
    addDispatcher(w);
    PendingWork mine;
    int ran = 0;
    std::thread worker([&] {
        // The token is a capture of the posted lambda, so it lives exactly as long as the callable
        // does. That ties the count to the work without the work having to report its end.
        MainThreadDispatcher::postAction([&ran, t = mine.token()] { ++ran; }, true);
        MainThreadDispatcher::postActionArg([&ran, t = mine.token()](int v) { ran += v; }, 10, true);
        MainThreadDispatcher::postAction([] {}, true);  // someone else's
    });
    // Joining before a step is fine here because the three posts are asynchronous and do not wait
    // for the frame thread.
    worker.join();
    EXPECT_EQ(MainThreadDispatcher::queuedCount(), 3u);
    EXPECT_EQ(mine.count(), 2);
    w.step();
    // 1 from the first post and 10 from the argument of the second.
    EXPECT_EQ(ran, 11);
    EXPECT_EQ(mine.count(), 0) << "done once run";
    // Someone else's steady stream does not count; a dropped post of ours lets go too.
    for (int i = 0; i < 5; ++i) MainThreadDispatcher::postAction([] {}, true);
    EXPECT_EQ(mine.count(), 0);
    // The body is empty; the token alone makes this post count.
    MainThreadDispatcher::postAction([t = mine.token()] {}, true);
    EXPECT_EQ(mine.count(), 1);
    MainThreadDispatcher::resetForTesting();
    EXPECT_EQ(mine.count(), 0) << "dropped with the queue";
}

TEST_F(DispatcherTest, TheBudgetIsTestedBeforeEachItemInWholeMilliseconds) {
    test::TestWorld w;
    auto* d = addDispatcher(w);
    // A hand-driven clock that moves only when an item runs, so the number of items per drain is
    // exact. It starts at 1000 rather than 0, so only the time since the drain began can give the
    // expected counts.
    std::atomic<int64_t> clock{1000};
    MainThreadDispatcher::setStopwatch([&] { return clock.load(); });
    int ran = 0;
    // Makes an item that advances the clock by its cost. The cost is captured by value because the
    // parameter is gone when the item runs.
    auto costing = [&](int64_t ms) { return [&ran, &clock, ms] { ++ran; clock += ms; }; };

    for (int i = 0; i < 10; ++i) MainThreadDispatcher::postAction(costing(2), true);
    // With a budget of 0 no time is left even at 0 ms, so not a single item starts.
    MainThreadDispatcher::drainQueue(0);
    EXPECT_EQ(ran, 0);
    w.step();  // maxMilliseconds 5: items start at 0, 2 and 4 ms
    // After three items 6 ms have passed, which is over the budget of 5, so the fourth is not
    // started.
    EXPECT_EQ(ran, 3);
    d->maxMilliseconds = 1;
    // One item starts at 0 ms; the next would start at 2 ms, past the budget of 1.
    w.step();
    EXPECT_EQ(ran, 4);

    // An item that overruns is finished, and the rest waits for the next frame.
    MainThreadDispatcher::drainQueue(10000);
    ASSERT_EQ(MainThreadDispatcher::queuedCount(), 0u);
    ran = 0;
    MainThreadDispatcher::postAction(costing(50), true);
    MainThreadDispatcher::postAction(costing(0), true);
    d->maxMilliseconds = 5;
    w.step();
    EXPECT_EQ(ran, 1);
    w.step();
    EXPECT_EQ(ran, 2);

    // Time below a whole millisecond does not count: a sub-millisecond clock reading 0.9 ms is 0.
    ran = 0;
    clock = 0;
    MainThreadDispatcher::setStopwatch([&] { return clock.load() / 1000; });  // microseconds -> ms
    for (int i = 0; i < 3; ++i) MainThreadDispatcher::postAction(costing(900), true);
    // The readings before each item are 0, 900 / 1000 = 0 and 1800 / 1000 = 1. The last is no
    // longer below the budget of 1, so the third item stays queued.
    MainThreadDispatcher::drainQueue(1);
    EXPECT_EQ(ran, 2);  // started at 0 and 0.9 ms; the third would start at 1.8 ms
}

// On the real clock the budget is read once per run of quick items, but an item that takes long
// ends its run: after many quick items, items that each outlast the budget still go one a drain
// (none at all when the quick ones alone used the budget up on a busy machine), in their order.
TEST_F(DispatcherTest, OnTheSteadyClockAnItemThatOutlastsTheBudgetIsStillTheDrainsLast) {
    test::TestWorld w;
    addDispatcher(w);
    std::vector<int> order;
    constexpr int kQuick = 500, kSlow = 4;
    for (int i = 0; i < kQuick; ++i) MainThreadDispatcher::postAction([&order, i] { order.push_back(i); }, true);
    for (int i = 0; i < kSlow; ++i)
        MainThreadDispatcher::postAction(
            [&order, i] {
                order.push_back(kQuick + i);
                // Spins on the clock instead of sleeping, so the item takes at least 3 ms by
                // steady_clock, more than the 2 ms budget below.
                const auto until = std::chrono::steady_clock::now() + 3ms;
                while (std::chrono::steady_clock::now() < until) {
                }
            },
            true);
    int drains = 0;
    std::size_t slowBefore = 0;
    // The cap on drains ends the loop if the queue stops moving; the size check after it then
    // fails.
    while (order.size() < std::size_t(kQuick + kSlow) && drains < 100000) {
        MainThreadDispatcher::drainQueue(2);
        ++drains;
        // Sizes are unsigned, so the subtraction is made only once the quick items are through.
        // With 400 run this gives 0, with 502 it gives 2; unguarded, 400 - 500 would wrap to a
        // huge number.
        const std::size_t slow = order.size() > std::size_t(kQuick) ? order.size() - kQuick : 0;
        EXPECT_LE(slow - slowBefore, 1u) << "a drain of 2 ms ran two items of 3 ms";
        slowBefore = slow;
    }
    ASSERT_EQ(order.size(), std::size_t(kQuick + kSlow));
    // Quick items push 0 to 499 and slow ones 500 to 503, so in posting order each value equals
    // its index.
    for (int i = 0; i < kQuick + kSlow; ++i) ASSERT_EQ(order[i], i) << "in the order posted";
}

TEST_F(DispatcherTest, ManyWorkersEachGetTheirOwnResult) {
    test::TestWorld w;
    addDispatcher(w);
    constexpr int kWorkers = 12;
    constexpr int kCalls = 250;
    std::atomic<int> finished{0};
    std::atomic<int> wrong{0};
    std::atomic<int> asyncRuns{0};
    std::atomic<int> outOfOrder{0};
    // Starts at -1 so that sequence number 0 already counts as an advance.
    std::vector<int> lastAsync(kWorkers, -1);  // touched on the frame thread only
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                // Unique over all calls, since i stays below 100000: worker 3 expects 300007 from
                // its call 7. A result handed to the wrong worker would show.
                const int expected = t * 100000 + i;
                // A plain bool on the worker's stack, set on the frame thread. Reading it
                // afterwards is sound only because the call returns after the work has run.
                bool ran = false;
                auto r = MainThreadDispatcher::invokeFunc([&ran, expected] {
                    ran = true;
                    return expected;
                });
                // Released only after its own work ran, and with its own result.
                if (!r || *r != expected || !ran) ++wrong;
                // Covers an argument and a result of different types, with lengths 0 to 6, the
                // empty string included.
                auto s = MainThreadDispatcher::invokeFuncArg([](const std::string& x) { return x.size(); },
                                                             std::string(static_cast<std::size_t>(i % 7), 'x'));
                if (!s || *s != static_cast<std::size_t>(i % 7)) ++wrong;
                // Does not wait, so it may run after this worker's function has returned. The
                // worker number is therefore captured by value and the sequence number passed as
                // the argument; what is captured by reference lives in the test's own scope.
                MainThreadDispatcher::postActionArg(
                    [&, t](int seq) {
                        if (seq <= lastAsync[t]) ++outOfOrder;
                        lastAsync[t] = seq;
                        ++asyncRuns;
                    },
                    i, true);
                // Moved into the post. The callable looks at element 2, so a payload that was lost
                // or shortened on the way does not pass.
                std::vector<int> payload(3, i);
                if (!MainThreadDispatcher::postActionArg([i, &wrong](std::vector<int> v) { if (v[2] != i) ++wrong; },
                                                         std::move(payload), false))
                    ++wrong;
            }
            ++finished;
        });
    }
    // Pump first, join second: each worker blocks on the frame thread several times per round, so
    // joining here at once would never return.
    EXPECT_TRUE(pumpUntil(w, [&] { return finished == kWorkers; }));
    for (auto& t : workers) t.join();
    w.step();  // the last asynchronous posts
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(asyncRuns, kWorkers * kCalls);
}

TEST_F(DispatcherTest, AnExceptionIsLoggedAndTheCallerFails) {
    test::TestWorld w;
    addDispatcher(w);
    // The result and the flag below start out as successes, so the failures expected later must
    // really have been written by the calls.
    std::optional<int> result{1};
    bool actionOk = true;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The return type is spelled out because a body that only throws would be deduced as void,
        // and there would be no result to be missing.
        result = MainThreadDispatcher::invokeFunc([]() -> int { throw std::runtime_error("boom"); });
        actionOk = MainThreadDispatcher::postAction([] { throw std::logic_error("bad state"); }, false);
        done = true;
    });
    EXPECT_TRUE(pumpUntil(w, [&] { return done.load(); }));
    worker.join();
    EXPECT_FALSE(actionOk);
    EXPECT_FALSE(result);
    EXPECT_TRUE(w.logContains("Main-thread work failed: std::runtime_error: boom"));
    EXPECT_TRUE(w.logContains("Main-thread work failed: std::logic_error: bad state"));

    // The drain goes on with the next item in the same frame; inline work fails the same way.
    bool next = false;
    // Not derived from std::exception, so there is no type name or message to log, only the
    // generic text.
    MainThreadDispatcher::postAction([] { throw 42; }, true);
    MainThreadDispatcher::postAction([&] { next = true; }, true);
    w.step();
    EXPECT_TRUE(next);
    EXPECT_TRUE(w.logContains("Main-thread work failed: unknown exception"));
    EXPECT_FALSE(MainThreadDispatcher::invokeFunc([]() -> int { throw std::runtime_error("inline"); }));
}

TEST_F(DispatcherTest, DestroyingTheLastDispatcherReleasesWaitingWorkers) {
    test::TestWorld w;
    auto* d = addDispatcher(w);
    std::atomic<int> released{0};
    std::vector<std::thread> waiting;
    for (int i = 0; i < 4; ++i)
        waiting.emplace_back([&] {
            if (!MainThreadDispatcher::invokeFunc([] { return 1; })) ++released;
        });
    bool asyncRan = false;
    MainThreadDispatcher::postAction([&] { asyncRan = true; }, true);
    // Four waiting workers and one asynchronous post make five. Destroying the dispatcher earlier
    // could catch a worker that had not queued its call yet, and the test would not cover the
    // release of a waiting one.
    waitForQueued(5);
    engine::destroyImmediate(d->gameObject());
    for (auto& t : waiting) t.join();
    EXPECT_EQ(released, 4);
    EXPECT_TRUE(w.logContains("no dispatcher left"));

    // Later synchronous posts fail at once instead of blocking; asynchronous ones wait for the next.
    bool syncOk = true;
    // Joined without stepping the world, so the join returns only if the post fails by itself.
    std::thread late([&] { syncOk = MainThreadDispatcher::postAction([] {}, false); });
    late.join();
    EXPECT_FALSE(syncOk);
    EXPECT_FALSE(asyncRan);
    // The asynchronous item outlived its dispatcher in the static queue, and the new one runs it
    // on its first frame.
    addDispatcher(w);
    w.step();
    EXPECT_TRUE(asyncRan);
}

TEST_F(DispatcherTest, QuitEmptiesTheQueue) {
    bool ran = false;
    {
        // The inner scope ends the world with a post still queued; its destruction plays the part
        // of the quit.
        test::TestWorld w;
        addDispatcher(w);
        EXPECT_FALSE(MainThreadDispatcher::closing());
        MainThreadDispatcher::postAction([&] { ran = true; }, true);
    }
    EXPECT_TRUE(MainThreadDispatcher::closing()) << "late work is refused as the game closes";
    EXPECT_EQ(MainThreadDispatcher::queuedCount(), 0u);
    // A second world with its own dispatcher would run whatever was left over, so the flag staying
    // false shows that the item is really gone.
    test::TestWorld next;
    addDispatcher(next);
    next.step();
    EXPECT_FALSE(ran);
}

TEST_F(DispatcherTest, TransformAndActiveItemsActOnLiveTargetsOnly) {
    test::TestWorld w;
    addDispatcher(w);
    GameObject* target = w.create("Target");
    target->transform()->setPosition({1, 2, 3});
    target->transform()->setLocalScale({2, 2, 2});
    // Unlike the raw pointer, the reference can still be handed to a post after the object is
    // destroyed, which the last part relies on.
    engine::Ref<GameObject> ref(target);

    SafeTransform seen;
    bool got = false, set = false, hidden = false, dead = true;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The long form of a post: take an item from the pool, set its kind and target, post it.
        // With isAsync false the post waits, so the snapshot is filled in when it returns.
        auto get = MainThreadDispatcher::takePooledItem();
        get->kind = WorkItemKind::GetTransform;
        get->isAsync = false;
        get->target = ref;
        got = MainThreadDispatcher::post(get);
        // Copied out before the item goes back to the pool, where it may be taken for other work.
        seen = get->snapshot;
        MainThreadDispatcher::returnPooledItem(std::move(get));

        auto put = MainThreadDispatcher::takePooledItem();
        put->kind = WorkItemKind::SetTransform;
        put->isAsync = false;
        put->target = ref;
        // Built from a position only, so its scale is one. Applying it also replaces the target's
        // scale of 2, which is checked below.
        put->snapshot = SafeTransform::fromPosition({9, 9, 9});
        set = MainThreadDispatcher::post(put);

        auto active = MainThreadDispatcher::takePooledItem();
        active->kind = WorkItemKind::SetActive;
        active->isAsync = false;
        active->target = ref;
        active->activeState = false;
        hidden = MainThreadDispatcher::post(active);
        done = true;
    });
    EXPECT_TRUE(pumpUntil(w, [&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(got && set && hidden);
    EXPECT_EQ(seen.position, engine::Vector3(1, 2, 3));
    EXPECT_EQ(seen.localScale, engine::Vector3(2, 2, 2));
    EXPECT_EQ(target->transform()->position(), engine::Vector3(9, 9, 9));
    EXPECT_EQ(target->transform()->localScale(), engine::Vector3::one());
    EXPECT_FALSE(target->activeSelf());

    // Destroyed before the late worker starts, so its reference is already dead when the item is
    // posted.
    engine::destroyImmediate(target);
    std::thread late([&] {
        auto item = MainThreadDispatcher::takePooledItem();
        item->kind = WorkItemKind::GetTransform;
        item->isAsync = false;
        item->target = ref;
        dead = MainThreadDispatcher::post(item);
        // The flag is still true from the first worker, so this one signals its end by clearing
        // it.
        done = false;
    });
    EXPECT_TRUE(pumpUntil(w, [&] { return !done.load(); }));
    late.join();
    EXPECT_FALSE(dead);
}

TEST_F(DispatcherTest, StoppingAWorkerServesItsWaitingPost) {
    test::TestWorld w;
    addDispatcher(w);
    std::atomic<int> served{0};
    engine::WorkerThread worker("Streamer");
    worker.start([&](engine::WorkerThread::Context& ctx) {
        // The condition tests whether a result came back, not the bool inside it, so a call that
        // fails is not counted.
        while (!ctx.stopRequested())
            if (MainThreadDispatcher::invokeFunc([] { return true; })) ++served;
    });
    // Several completed calls first, so the worker is known to be in its loop of blocking posts
    // when it is stopped.
    EXPECT_TRUE(pumpUntil(w, [&] { return served > 3; }));
    waitForQueued(1);  // the worker now waits on the frame thread
    MainThreadDispatcher::stopWorker(worker);  // a plain join here would never return
    EXPECT_FALSE(worker.isRunning());
}
