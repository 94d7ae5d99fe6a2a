/*
 * Checks when the runtime calls a component's lifecycle methods, and how it copes with objects
 * being created, disabled, destroyed or throwing in the middle of a frame. Probe components append
 * "id.method" entries to a vector owned by the fixture, and tests drain it between actions to
 * compare exact sequences. Other tests count updates or fixed steps instead. Calls outside a step,
 * such as attaching or activating, take effect at once, while a plain destroy waits for the end of
 * the next stepped frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FixedStepBudget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Runtime.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Points at the running fixture's vector. record dereferences it without a check, so a Probe may
// only exist between SetUp and TearDown; a world local to the test body is gone before TearDown
// clears the pointer, so its closing events still land.
std::vector<std::string>* gEvents = nullptr;
void record(const std::string& who, const char* what) { gEvents->push_back(who + "." + what); }

class Probe : public Cloneable<Probe> {
public:
    std::string id = "p";
    // When false, the per-frame events are left out, so expectations do not depend on how many
    // fixed steps a frame happens to take.
    bool withUpdates = true;
    void awake() override { record(id, "awake"); }
    void onEnable() override { record(id, "onEnable"); }
    void start() override { record(id, "start"); }
    void fixedUpdate() override { if (withUpdates) record(id, "fixedUpdate"); }
    void update() override { if (withUpdates) record(id, "update"); }
    void lateUpdate() override { if (withUpdates) record(id, "lateUpdate"); }
    void onDisable() override { record(id, "onDisable"); }
    void onDestroy() override { record(id, "onDestroy"); }
    void onApplicationQuit() override { record(id, "onApplicationQuit"); }
};

// Only overrides update: the runtime must stop calling the others without breaking anything.
class UpdateOnly : public Cloneable<UpdateOnly> {
public:
    int updates = 0;
    void update() override { ++updates; }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents = &events; }
    void TearDown() override { gEvents = nullptr; }
    std::vector<std::string> events;
    // Empties the log as it returns it, so the next check sees only what happened since this call.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

Probe* addProbe(GameObject* g, const std::string& id, bool updates = true) {
    // Construct disabled-looking fields before attaching: set id through a template object.
    auto* p = g->addComponent<Probe>();
    // On an active object addComponent has already run awake and onEnable, so those two are
    // recorded under the default id "p". On an inactive object they come later and carry the id
    // set here.
    p->id = id;
    p->withUpdates = updates;
    return p;
}

}  // namespace

TEST_F(LifecycleTest, OrderOfFirstFrameAndDestruction) {
    test::TestWorld w(0.02);  // one fixed step per frame
    GameObject* g = w.create("A");
    // awake and onEnable run as the component is attached to an active object (with the default id).
    auto first = take();
    ASSERT_EQ(first.size(), 0u);  // gEvents already set; the probe records as "p"
    Probe* p = addProbe(g, "a");
    EXPECT_EQ(take(), (std::vector<std::string>{"p.awake", "p.onEnable"}));
    w.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"}));
    destroy(g);
    EXPECT_TRUE(Ref<Probe>(p).alive()) << "deferred destroy waits for the end of the frame";
    Ref<Probe> ref(p);
    w.step();
    // The object still gets a full frame of updates after destroy was called; only then do
    // onDisable and onDestroy follow, in that order.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.fixedUpdate", "a.update", "a.lateUpdate", "a.onDisable",
                                                "a.onDestroy"}));
    EXPECT_FALSE(ref);
    w.step();
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    test::TestWorld w;
    GameObject* g = w.create("A");
    g->setActive(false);
    Probe* p = addProbe(g, "a", false);
    w.step(3);
    EXPECT_TRUE(take().empty()) << "nothing runs on an inactive object";
    g->setActive(true);
    // The events carry "a", not "p": waking was put off until activation, after the id had been
    // assigned.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.awake", "a.onEnable"}));
    w.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start"}));
    g->setActive(false);
    g->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.onDisable", "a.onEnable"})) << "awake and start run once";
    w.step();
    EXPECT_TRUE(take().empty());
    (void)p;
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndDisabledBehavioursStillWake) {
    test::TestWorld w;
    GameObject* parent = w.create("P");
    GameObject* child = GameObject::create("C", parent->transform());
    parent->setActive(false);
    // The child is inactive through its parent although its own flag is set, so attaching wakes
    // nothing and the behaviour can be disabled before its first awake.
    Probe* pc = addProbe(child, "c", false);
    pc->setEnabled(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    take();
    parent->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.awake"})) << "awake runs for a disabled behaviour, onEnable not";
    pc->setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.onEnable"}));
    parent->setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.onDisable"}));
}

TEST_F(LifecycleTest, DestroyedMidFrameByAnotherComponent) {
    test::TestWorld w;
    class Killer : public Cloneable<Killer> {
    public:
        Ref<GameObject> victim;
        bool immediate = false;
        void update() override {
            // Once the victim is destroyed its Ref turns false, so later frames return here
            // instead of destroying it again.
            if (!victim) return;
            if (immediate) destroyImmediate(victim.get());
            else destroy(victim.get());
        }
    };
    GameObject* a = w.create("A");
    GameObject* b = w.create("B");
    // Attached before b's probe, because update order follows attachment order; the other way
    // round, b.update would run before the kill.
    auto* k = a->addComponent<Killer>();
    addProbe(b, "b");
    k->victim = b;
    k->immediate = true;
    w.step();  // a updates first (attached first), destroys b before b's update
    auto ev = take();
    std::vector<std::string> expect{"p.awake", "p.onEnable", "b.start", "b.fixedUpdate", "b.onDisable", "b.onDestroy"};
    // Depending on how many fixed steps the first frame takes, fixedUpdate may repeat; drop those.
    std::erase(ev, std::string("b.fixedUpdate"));
    std::erase(expect, std::string("b.fixedUpdate"));
    // The missing b.update is the point: b started in this frame, but immediate destruction
    // removed it before its turn in the same update pass.
    EXPECT_EQ(ev, expect);
    EXPECT_FALSE(k->victim);
    w.step(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    test::TestWorld w;
    class Spawner : public Cloneable<Spawner> {
    public:
        bool done = false;
        void update() override {
            // Without this guard another object would be spawned on each later frame, and the
            // second frame's events would no longer end with a single probe's lateUpdate.
            if (done) return;
            done = true;
            GameObject* g = GameObject::create("Spawned");
            addProbe(g, "s");
        }
    };
    w.create("Spawner")->addComponent<Spawner>();
    w.step();
    // Awake and onEnable run inside the spawning update, but start and the other updates do not
    // join the frame already under way, not even its lateUpdate.
    EXPECT_EQ(take(), (std::vector<std::string>{"p.awake", "p.onEnable"}));
    w.step();
    auto ev = take();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.front(), "s.start");
    EXPECT_EQ(ev.back(), "s.lateUpdate");
}

TEST_F(LifecycleTest, QuitCallsApplicationQuitBeforeDisable) {
    {
        // The inner block ends the world while the fixture's log is still in place, so the
        // shutdown events can be read after it.
        test::TestWorld w;
        addProbe(w.create("A"), "a", false);
        w.step();
        take();
    }
    EXPECT_EQ(take(), (std::vector<std::string>{"a.onApplicationQuit", "a.onDisable", "a.onDestroy"}));
}

TEST_F(LifecycleTest, BaseStepsAreDroppedAndExceptionsAreContained) {
    test::TestWorld w;
    class Thrower : public Cloneable<Thrower> {
    public:
        void update() override { throw std::runtime_error("boom"); }
    };
    GameObject* g = w.create("G");
    // Comes before UpdateOnly on the same object, so its exception is thrown ahead of the
    // neighbour's update.
    g->addComponent<Thrower>();
    auto* u = g->addComponent<UpdateOnly>();
    w.step(3);
    EXPECT_EQ(u->updates, 3) << "a throwing neighbour must not stop the others";
    // Three frames give three log entries, so a component that throws is still called on later
    // frames.
    EXPECT_EQ(w.log().count("Exception in"), 3);
    EXPECT_TRUE(w.logContains("boom"));
}

TEST_F(LifecycleTest, DisableDuringOwnUpdateAndReenable) {
    test::TestWorld w;
    class SelfDisabler : public Cloneable<SelfDisabler> {
    public:
        int updates = 0;
        void update() override {
            ++updates;
            setEnabled(false);
        }
    };
    auto* s = w.create()->addComponent<SelfDisabler>();
    w.step(3);
    EXPECT_EQ(s->updates, 1);
    s->setEnabled(true);
    w.step(2);
    // Two frames with only one more update: enabling brings the component back into the update
    // list, and its own update switches it off again.
    EXPECT_EQ(s->updates, 2);
}

TEST_F(LifecycleTest, ManyObjectsKeepUpdatingAcrossCompaction) {
    test::TestWorld w;
    std::vector<UpdateOnly*> all;
    std::vector<GameObject*> objs;
    for (int i = 0; i < 200; ++i) {
        objs.push_back(w.create("o"));
        all.push_back(objs.back()->addComponent<UpdateOnly>());
    }
    w.step();
    // Destroys the even indices. Their entries in all and objs dangle after the next step, so the
    // check below reads odd indices only.
    for (int i = 0; i < 200; i += 2) destroy(objs[static_cast<size_t>(i)]);
    w.step();  // destroyed at the end of this frame
    w.step(3);
    // Five is one step before the destroy, the step in which the others die, and three after it. A
    // survivor skipped or called twice while dead entries are removed would miss this count.
    for (int i = 1; i < 200; i += 2) EXPECT_EQ(all[static_cast<size_t>(i)]->updates, 5);
    EXPECT_EQ(w.runtime().objectCount(), 100u);
}

namespace {
struct LateSystem : engine::EngineSystem {
    int frames = 0;
    void beginFrame() override { ++frames; }
};
struct MakerSystem : engine::EngineSystem {
    // Runs while the runtime is walking its systems, so creating one here changes the list being
    // walked. It asks again on later frames, and the first LateSystem must still get exactly one
    // call per frame.
    void beginFrame() override { engine::Runtime::current().system<LateSystem>(); }
};
}  // namespace

TEST(EngineSystemTest, ASystemMadeInsideAnotherSystemsStepJoinsAfterTheWalk) {
    test::TestWorld w;
    w.runtime().system<MakerSystem>();
    w.step();
    auto* late = w.runtime().findSystem<LateSystem>();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->frames, 0) << "joins once the walk that made it is over";
    w.step(2);
    EXPECT_EQ(late->frames, 2);
}

namespace {
class StepCounter : public Cloneable<StepCounter> {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};
}  // namespace

// A slow frame runs at most the frame's budget of fixed steps and drops the rest of its backlog from
// the game clock too: the clock stays the simulated time plus less than one step, and the next normal
// frame runs no catch-up of its own.
TEST_F(LifecycleTest, SlowFrameRunsAtMostTheStepBudgetAndTheClockStaysConsistent) {
    test::TestWorld w(1.0 / 60.0);
    auto* c = w.create("Counter")->addComponent<StepCounter>();
    w.step(6);  // 0.1 s: 5 steps
    const int most = maximumFixedStepsPerFrame(Time::fixedDeltaTime());
    ASSERT_EQ(most, 5) << "0.1 s of 0.02 s steps";
    // The clock may lead the fixed time by less than one step and must never fall behind it; 1e-4
    // absorbs rounding.
    auto consistent = [&] {
        const double lag = Time::timeAsDouble() - double(Time::fixedTime());
        EXPECT_GE(lag, -1e-4);
        EXPECT_LT(lag, double(Time::fixedDeltaTime()) + 1e-4);
    };
    consistent();
    struct Case {
        double frame;
        int steps;
    } cases[] = {{1.0, most}, {0.25, most}, {0.1, 5}, {0.05, 2}, {1.0 / 60.0, 1}};
    // At 0.02 s a step, the 1.0 s frame is worth 50 steps and the 0.25 s frame 12.5, and both are
    // cut to 5. The 0.05 s frame is worth 2.5, so it runs 2 or 3 depending on the leftover it
    // inherits.
    for (const Case& k : cases) {
        c->steps = 0;
        const double before = Time::timeAsDouble();
        w.clock().setStep(k.frame);
        w.step();
        // A frame's count may be one off when the leftover of the frame before completes a step.
        EXPECT_LE(c->steps, most) << k.frame;
        EXPECT_NEAR(c->steps, k.steps, 1) << k.frame;
        // The clock may advance only by the delta that update was given, also when the real frame
        // was longer and part of it was dropped.
        EXPECT_NEAR(Time::timeAsDouble() - before, double(Time::deltaTime()), 1e-5) << "Update's step is the clock's";
        consistent();
    }
    // After the slow frames the game runs on at its normal pace: no backlog is left to catch up.
    w.clock().setStep(1.0 / 60.0);
    c->steps = 0;
    w.step(60);
    // Sixty frames of 1/60 s make 1 s, or 50 steps of 0.02 s; backlog kept from the slow frames
    // would push the count higher.
    EXPECT_NEAR(c->steps, 50, 1);
    consistent();
}
