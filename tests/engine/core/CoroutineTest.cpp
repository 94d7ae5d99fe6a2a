/*
 * Drives coroutines and generators through a test world and checks on which frame their steps run.
 * A routine writes its progress into its component's log with the frame number attached, so one
 * comparison proves both order and timing. Tests with exact frame numbers step the world once
 * first, which makes frame 1 the starting point; routines are then started between steps and
 * resume while the world steps. The stop, refusal and exception cases look for log entries that
 * must not appear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Generator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Recorder : Cloneable<Recorder> {
    std::vector<std::string> log;
    int frame() const { return Time::frameCount(); }
    // Entries read as text, "@" and the frame: "one" noted during frame 2 becomes "one@2".
    void note(const std::string& s) { log.push_back(s + "@" + std::to_string(frame())); }

    Coroutine waitsFrames() {
        note("begin");
        co_await nextFrame();
        note("one");
        co_await nextFrame();
        note("two");
    }
    Coroutine child(int n) {
        note("child" + std::to_string(n));
        co_await nextFrame();
        note("child" + std::to_string(n) + "-end");
    }
    Coroutine parent() {
        note("parent");
        co_await child(1);
        note("after1");
        co_await child(2);
        note("after2");
    }
    Coroutine timed(double s, bool scaled) {
        if (scaled) co_await seconds(s);
        else co_await unscaledSeconds(s);
        note("time");
    }
    bool flag = false;
    Coroutine waitsFlag() {
        // The predicate captures this and reads flag again whenever it is polled, so the wait
        // depends on the component staying alive.
        co_await until([this] { return flag; });
        note("flag");
    }
    Coroutine endFrame() {
        co_await endOfFrame();
        note("eof");
    }
    Coroutine forever() {
        for (;;) {
            co_await nextFrame();
            note("tick");
        }
    }
    Coroutine throwsInChild() {
        // The throw happens one frame later, inside the awaited routine, so the exception has to
        // travel through this co_await to end the outer routine.
        co_await thrower();
        note("not reached");
    }
    Coroutine thrower() {
        co_await nextFrame();
        throw std::runtime_error("routine failed");
    }
};

}  // namespace

TEST(CoroutineTest, RunsAtOnceThenOncePerFrame) {
    test::TestWorld w;
    auto* r = w.create()->addComponent<Recorder>();
    w.step();  // frame 1
    r->startCoroutine(r->waitsFrames());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin@1"}));
    // Frames 2 and 3 finish the two waits; frame 4 has nothing left to resume and must add no
    // entry.
    w.step(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin@1", "one@2", "two@3"}));
}

TEST(CoroutineTest, NestedRoutinesRunInOrder) {
    test::TestWorld w;
    auto* r = w.create()->addComponent<Recorder>();
    w.step();
    r->startCoroutine(r->parent());
    w.step(3);
    // Waiting on a child costs no frame of its own. In frame 2 child 1 ends, the parent goes on
    // and child 2 starts, so the two children's single-frame waits finish the whole chain in frame
    // 3.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent@1", "child1@1", "child1-end@2", "after1@2", "child2@2",
                                                "child2-end@3", "after2@3"}));
}

TEST(CoroutineTest, ScaledSecondsStopWhilePausedUnscaledDoNot) {
    test::TestWorld w(0.1);
    auto* r = w.create()->addComponent<Recorder>();
    w.step();
    r->startCoroutine(r->timed(0.5, true));
    r->startCoroutine(r->timed(0.5, false));
    Time::setTimeScale(0.0f);
    // Ten steps of 0.1 s give 1.0 s of unscaled time, well past the 0.5 s wait, while scaled time
    // stands still.
    w.step(10);
    ASSERT_EQ(r->log.size(), 1u) << "only the unscaled wait ends while paused";
    Time::setTimeScale(1.0f);
    // Six steps give 0.6 s of scaled time; the sixth leaves room for rounding in five sums of 0.1.
    w.step(6);
    EXPECT_EQ(r->log.size(), 2u);
}

TEST(CoroutineTest, UntilAndEndOfFrame) {
    test::TestWorld w;
    auto* r = w.create()->addComponent<Recorder>();
    w.step();
    r->startCoroutine(r->waitsFlag());
    r->startCoroutine(r->endFrame());
    EXPECT_TRUE(r->log.empty());
    // Runs frames 2 and 3. The end-of-frame wait was started after frame 1, so it finishes in
    // frame 2, while the flag wait stays pending until frame 4.
    w.step(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"eof@2"}));
    r->flag = true;
    w.step();
    EXPECT_EQ(r->log.back(), "flag@4");
}

TEST(CoroutineTest, StoppedWithOwnerDeactivationDestructionAndByHandle) {
    test::TestWorld w;
    GameObject* g = w.create();
    auto* r = g->addComponent<Recorder>();
    w.step();
    auto h = r->startCoroutine(r->forever());
    w.step(2);
    EXPECT_EQ(r->log.size(), 2u);
    r->stopCoroutine(h);
    w.step(2);
    EXPECT_EQ(r->log.size(), 2u);

    // forever waits before its first note, so starting it adds nothing and the count of 2 still
    // shows whether it survived. Switching the object back on must not revive it.
    r->startCoroutine(r->forever());
    g->setActive(false);
    g->setActive(true);
    w.step(2);
    EXPECT_EQ(r->log.size(), 2u) << "deactivating the object stops its routines";

    r->startCoroutine(r->forever());
    r->setEnabled(false);
    w.step();
    EXPECT_EQ(r->log.size(), 3u) << "disabling the behaviour does not";

    r->setEnabled(true);
    r->startCoroutine(r->parent());  // a nested routine in flight
    // g and r dangle once the deferred destroy takes effect in the coming step, so the result is
    // read through this Ref and never through the raw pointers.
    Ref<GameObject> owner(g);
    destroy(g);
    w.step(3);  // must not touch the dead owner
    EXPECT_FALSE(owner);
}

TEST(CoroutineTest, StartOnInactiveObjectIsRefused) {
    test::TestWorld w;
    GameObject* g = w.create();
    auto* r = g->addComponent<Recorder>();
    g->setActive(false);
    // Calling waitsFrames only builds the routine; its body would note "begin" at once if it were
    // started. The false handle and the empty log together show that it never ran.
    EXPECT_FALSE(r->startCoroutine(r->waitsFrames()));
    EXPECT_TRUE(r->log.empty());
    EXPECT_TRUE(w.logContains("Routine not started"));
}

TEST(CoroutineTest, ExceptionInNestedRoutineIsLoggedAndEndsIt) {
    test::TestWorld w;
    auto* r = w.create()->addComponent<Recorder>();
    w.step();
    r->startCoroutine(r->throwsInChild());
    w.step(3);
    EXPECT_TRUE(r->log.empty());
    EXPECT_TRUE(w.logContains("routine failed"));
}

TEST(GeneratorTest, YieldsValuesLazily) {
    int ran = 0;
    // The lambda must outlive its routine: a coroutine keeps a reference to its captures.
    auto body = [&]() -> Generator<std::string> {
        ++ran;
        co_yield "Loading Terrains";
        ++ran;
        co_yield "Loading Objects";
    };
    auto gen = body();
    // Making the generator runs none of its body; the first increment waits until iteration asks
    // for a value.
    EXPECT_EQ(ran, 0);
    std::vector<std::string> got;
    for (auto& s : gen) got.push_back(s);
    EXPECT_EQ(got, (std::vector<std::string>{"Loading Terrains", "Loading Objects"}));
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(gen.done());
    EXPECT_FALSE(gen.next());
}
