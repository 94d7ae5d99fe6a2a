/*
 * Drives an Animator through whole frames of a test world or by hand with advance(), then looks at
 * the state it reports, the events it sent and the objects its clips moved. States and transitions
 * live in a shared AnimatorController, while the running state and the parameter values belong to
 * each Animator. Times read from the state info are normalized: elapsed playback divided by clip
 * length, growing past 1. The first state added is the one a controller starts in, so the order of
 * the addState calls matters in these tests.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

std::shared_ptr<AnimationClip> timedClip(const char* name, float length, std::vector<float> eventTimes = {}) {
    auto c = AnimationClip::create(name);
    c->setLength(length);
    for (float t : eventTimes) {
        AnimationEvent e;
        e.time = t;
        e.functionName = std::string(name) + "@" + std::to_string(t);
        c->addEvent(e);
    }
    return c;
}

// Sits on the same object as the Animator and records the name of each event it receives, in order
// of arrival and with repeats, so a test can tell one delivery from two.
struct Counter : Cloneable<Counter>, AnimationEventReceiver {
    std::vector<std::string> names;
    void onAnimationEvent(const AnimationEvent& e) override { names.push_back(e.functionName); }
};

// A plain component with one number, which the clip test animates through a property it registers
// itself.
struct Glow : Cloneable<Glow> {
    float alpha = 1.0f;
};

// The members are initialized in the order they are declared: the world must come first, because
// the object is created in it and the two components are added to that object. The controller
// starts empty and is attached by each test once its states are in place.
struct Fixture : ::testing::Test {
    test::TestWorld w;
    GameObject* obj = w.create("Door");
    Animator* anim = obj->addComponent<Animator>();
    Counter* counter = obj->addComponent<Counter>();
    std::shared_ptr<AnimatorController> ctrl = AnimatorController::create("Door");

    int count(const std::string& name) const { return static_cast<int>(std::count(counter->names.begin(), counter->names.end(), name)); }
};

using AnimatorStates = Fixture;

}  // namespace

TEST_F(AnimatorStates, NormalizedTimeKeepsCountingPastOne) {
    ctrl->addState("Open", timedClip("Open", 0.5f));
    auto& spin = ctrl->addState("Spin", timedClip("Spin", 2.0f));
    spin.loop = true;
    anim->setController(ctrl);
    auto info = anim->getCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.isName("Open"));
    EXPECT_FALSE(info.isName("Spin"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);

    w.stepSeconds(0.25);
    EXPECT_NEAR(anim->getCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    // 0.25 s and 1.0 s make 1.25 s of a 0.5 s clip, hence 2.5 passes.
    w.stepSeconds(1.0);
    info = anim->getCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-3f);  // not clamped at 1
    EXPECT_TRUE(info.isName("Open"));
    EXPECT_FALSE(info.loop);

    anim->play("Spin");
    info = anim->getCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.isName("Spin"));  // at once, not in the next frame
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    w.stepSeconds(5.0);
    EXPECT_NEAR(anim->getCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-3f);
    anim->play("Spin");  // already playing, no time given: goes on
    EXPECT_NEAR(anim->getCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-3f);
    // The third argument is normalized time, not seconds: 0.3 means 0.15 s into this 0.5 s clip.
    anim->play("Open", 0, 0.3f);
    EXPECT_NEAR(anim->getCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-6f);
    anim->play("Open", 0, 0.0f);  // a time restarts even the current state
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    anim->play("Missing");
    EXPECT_TRUE(w.logContains("Animator on 'Door' has no state 'Missing'"));
    // Without clearing, the warning logged just above would fail the check that the log stays
    // silent.
    w.log().clear();
    anim->setLogWarnings(false);
    anim->play("Missing");
    anim->setFloat("nothing", 1);
    EXPECT_FALSE(w.logContains("Animator on"));
    EXPECT_FALSE(anim->hasState(0, "Missing"));
    EXPECT_TRUE(anim->hasState(0, "Spin"));
}

TEST_F(AnimatorStates, EventsFireOncePerPassEvenWhenAFrameJumpsOverThem) {
    ctrl->addState("Once", timedClip("Once", 1.0f, {0.0f, 0.5f, 1.0f}));
    auto& loop = ctrl->addState("Loop", timedClip("Loop", 1.0f, {0.25f}));
    loop.loop = true;
    anim->setController(ctrl);
    int received = 0;
    // The listener gets the same events as the receiver component, so its total after the first
    // state is three, one for each event time.
    anim->animationEvent.addListener([&](const AnimationEvent&) { ++received; });

    w.step();  // the event at the start fires on entering
    EXPECT_EQ(count("Once@0.000000"), 1);
    // Three clip lengths pass here, yet the events at 0 and at the very end must each have fired a
    // single time.
    w.stepSeconds(3.0);
    EXPECT_EQ(count("Once@0.000000"), 1);
    EXPECT_EQ(count("Once@0.500000"), 1);
    EXPECT_EQ(count("Once@1.000000"), 1);  // a state that does not loop passes once
    EXPECT_EQ(received, 3);

    anim->play("Loop");
    anim->advance(0.7f);  // one step over the event
    EXPECT_EQ(count("Loop@0.250000"), 1);
    anim->advance(2.6f);  // 0.7 -> 3.3: passes at 1.25, 2.25 and 3.25
    EXPECT_EQ(count("Loop@0.250000"), 4);
    // A step of zero length covers no time, so nothing fires again.
    anim->advance(0.0f);
    EXPECT_EQ(count("Loop@0.250000"), 4);
    anim->advance(-1.5f);  // played backwards: 3.3 -> 1.8 passes 3.25 and 2.25
    EXPECT_EQ(count("Loop@0.250000"), 6);
}

TEST_F(AnimatorStates, AnEventThatSwitchesStateEndsTheRestOfTheStep) {
    ctrl->addState("A", timedClip("A", 1.0f, {0.2f, 0.4f}));
    ctrl->addState("B", timedClip("B", 1.0f, {0.0f}));
    anim->setController(ctrl);
    // Calls play() from inside the delivery of an event, while the Animator is still working
    // through the step that caused it.
    anim->animationEvent.addListener([&](const AnimationEvent& e) {
        if (e.functionName == "A@0.200000") anim->play("B");
    });
    anim->advance(0.5f);
    EXPECT_EQ(count("A@0.200000"), 1);
    // The 0.5 s step reaches past 0.4, but A was left at 0.2, so its later event is dropped.
    EXPECT_EQ(count("A@0.400000"), 0);
    EXPECT_TRUE(anim->getCurrentAnimatorStateInfo(0).isName("B"));
    // B's event at time 0 has fired exactly once by the end of this further step: the switch in
    // the middle of a step neither loses nor doubles it.
    anim->advance(0.1f);
    EXPECT_EQ(count("B@0.000000"), 1);
}

TEST_F(AnimatorStates, ParametersDriveTransitions) {
    ctrl->addParameter("speed", AnimatorParameterType::Float);
    ctrl->addParameter("walk", AnimatorParameterType::Bool);
    ctrl->addParameter("gear", AnimatorParameterType::Int, 1);
    ctrl->addParameter("jump", AnimatorParameterType::Trigger);
    ctrl->addState("Idle", timedClip("Idle", 1.0f));
    ctrl->addState("Walk", timedClip("Walk", 1.0f));
    ctrl->addState("Reverse", timedClip("Reverse", 1.0f));
    ctrl->addState("Jump", timedClip("Jump", 0.5f));
    // Conditions chained with when() must all hold for the transition to be taken.
    ctrl->addTransition("Idle", "Walk")->when(AnimatorCondition::Mode::Greater, "speed", 0.1f).when(AnimatorCondition::Mode::If, "walk");
    ctrl->addTransition("Walk", "Reverse")->when(AnimatorCondition::Mode::Equals, "gear", -1);
    // An empty source name makes the transition start from any state.
    ctrl->addTransition("", "Jump")->when(AnimatorCondition::Mode::If, "jump");
    auto* back = ctrl->addTransition("Jump", "Idle");
    // This transition has no conditions and waits for the exit time alone. It counts in normalized
    // time, so 1.0 is the end of the 0.5 s Jump clip.
    back->hasExitTime = true;
    back->exitTime = 1.0f;
    // An unknown source state yields a null pointer, so a chained when() needs a name that exists.
    EXPECT_EQ(ctrl->addTransition("Nowhere", "Idle"), nullptr);
    anim->setController(ctrl);
    // Gives the name of the current state, or "?" if it is none of the four, so a failed check
    // prints a readable name.
    auto state = [&] {
        for (const char* n : {"Idle", "Walk", "Reverse", "Jump"})
            if (anim->getCurrentAnimatorStateInfo(0).isName(n)) return std::string(n);
        return std::string("?");
    };

    EXPECT_EQ(anim->getInteger("gear"), 1);
    anim->setFloat("speed", 0.5f);
    w.step();
    EXPECT_EQ(state(), "Idle");  // both conditions are needed
    anim->setBool("walk", true);
    w.step();
    EXPECT_EQ(state(), "Walk");
    anim->setInteger("gear", -1);
    w.step();
    EXPECT_EQ(state(), "Reverse");
    anim->setTrigger("jump");
    w.step();
    EXPECT_EQ(state(), "Jump");
    EXPECT_FALSE(anim->getBool("jump"));  // used up
    w.step();
    EXPECT_EQ(state(), "Jump");  // an any-state transition does not restart its own target
    // "speed" is still 0.5, so with "walk" left on, Idle could move on to Walk as soon as Jump
    // returned to it.
    anim->setBool("walk", false);
    w.stepSeconds(0.5);
    EXPECT_EQ(state(), "Idle");  // after its exit time
    // A trigger that is reset before the next step must leave no trace, although the any-state
    // transition could have taken it.
    anim->setTrigger("jump");
    anim->resetTrigger("jump");
    w.step();
    EXPECT_NE(state(), "Jump");
}

TEST_F(AnimatorStates, SpeedsAndUpdateModes) {
    auto& s = ctrl->addState("Run", timedClip("Run", 1.0f));
    s.speed = 2.0f;
    // The named parameter multiplies the state's own speed, and its default of 0.5 applies as the
    // test never sets it.
    s.speedParameter = "mult";
    ctrl->addParameter("mult", AnimatorParameterType::Float, 0.5f);
    anim->setController(ctrl);
    anim->setSpeed(3.0f);
    w.stepSeconds(0.5);
    EXPECT_NEAR(anim->getCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-3f);  // 0.5 s × 2 × 0.5 × 3
    // Reports the parameter's factor alone, without the state's speed of 2 or the Animator's speed
    // of 3.
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo(0).speedMultiplier, 0.5f);

    // Shares the controller but not the first Animator's speed of 3, so one unscaled second gives
    // 1 × 2 × 0.5 × 1 = 1.0.
    auto* other = w.create("Screen")->addComponent<Animator>();
    other->setController(ctrl);
    other->setUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Time::setTimeScale(0.0f);
    float before = anim->getCurrentAnimatorStateInfo(0).normalizedTime;
    w.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(anim->getCurrentAnimatorStateInfo(0).normalizedTime, before);  // scaled: frozen
    EXPECT_NEAR(other->getCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-3f);
    // The time scale is static state shared by the whole process and has to be put back for what
    // runs next.
    Time::setTimeScale(1.0f);
}

TEST_F(AnimatorStates, DisablingStartsOverInTheDefaultState) {
    ctrl->addState("Show", timedClip("Show", 1.0f));
    ctrl->addState("Hide", timedClip("Hide", 1.0f));
    anim->setController(ctrl);
    anim->play("Hide");
    w.stepSeconds(2.0);
    // Switching the object off drops the running state, so on return it is in Show, the first
    // state added, at time 0.
    obj->setActive(false);
    obj->setActive(true);
    auto info = anim->getCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.isName("Show"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    // With this flag the same off and on leaves the Animator in Hide.
    anim->setKeepStateOnDisable(true);
    anim->play("Hide");
    w.step();
    obj->setActive(false);
    obj->setActive(true);
    EXPECT_TRUE(anim->getCurrentAnimatorStateInfo(0).isName("Hide"));
}

TEST(AnimationClips, TransformsAndPropertiesFollowCurves) {
    test::TestWorld w;
    // The setter gets the object the curve's path leads to and does nothing if that object has no
    // Glow.
    AnimationBindings::registerProperty("Glow.alpha", [](GameObject& g, float v) {
        if (auto* glow = g.getComponent<Glow>()) glow->alpha = v;
    });
    // A built-in property name cannot be registered over; the call reports false.
    EXPECT_FALSE(AnimationBindings::registerProperty("localPosition.x", [](GameObject&, float) {}));

    auto* root = w.create("Truck");
    auto* arm = GameObject::create("Arm", root->transform());
    auto* lamp = GameObject::create("Lamp", arm->transform());
    lamp->addComponent<Glow>();
    // Sets a y position and an x angle that no curve drives, so the checks below can tell whether
    // animating one component disturbs its neighbours.
    arm->transform()->setLocalPosition({0, 2, 0});
    arm->transform()->setLocalEulerAngles({10, 0, 0});

    auto clip = AnimationClip::create("Raise");
    clip->setCurve("Arm", "localPosition.x", AnimationCurve::linear(0, 0, 1, 10));
    clip->setCurve("Arm", "localEulerAngles.y", AnimationCurve::linear(0, 0, 1, 90));
    clip->setCurve("Arm", "localScale.z", AnimationCurve::linear(0, 1, 1, 3));
    clip->setCurve("Arm/Lamp", "Glow.alpha", AnimationCurve::linear(0, 1, 1, 0));
    // The infinite out-tangent turns the curve into a step: it holds 1 until the key at 0.75 and
    // then drops to 0. The lamp is therefore still active at 0.5 s.
    clip->setCurve("Arm/Lamp", "active", AnimationCurve({Keyframe(0, 1, 0, INFINITY), Keyframe(0.75f, 0)}));
    // This path and the property on the next line lead nowhere. Each gives a log message, and the
    // clip's other curves still play.
    clip->setCurve("Ghost", "localPosition.x", AnimationCurve::linear(0, 0, 1, 1));
    clip->setCurve("", "Unknown.thing", AnimationCurve::linear(0, 0, 1, 1));
    // No length was set; it comes from the curves, whose last keys lie at 1.
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);

    auto ctrl = AnimatorController::create("Arm");
    ctrl->addState("Raise", clip);
    auto* anim = root->addComponent<Animator>();
    anim->setController(ctrl);
    w.stepSeconds(0.5);
    auto* t = arm->transform();
    EXPECT_NEAR(t->localPosition().x, 5.0f, 0.1f);
    EXPECT_FLOAT_EQ(t->localPosition().y, 2.0f);  // components without a curve keep their value
    EXPECT_NEAR(t->localEulerAngles().y, 45.0f, 1.0f);
    EXPECT_NEAR(t->localEulerAngles().x, 10.0f, 0.01f);
    EXPECT_NEAR(t->localScale().z, 2.0f, 0.05f);
    EXPECT_NEAR(lamp->getComponent<Glow>()->alpha, 0.5f, 0.01f);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_TRUE(w.logContains("'Truck' has no child 'Ghost'"));
    EXPECT_TRUE(w.logContains("no property 'Unknown.thing'"));

    w.stepSeconds(1.0);  // past the end: the last pose holds
    EXPECT_NEAR(t->localPosition().x, 10.0f, 1e-4f);
    EXPECT_FALSE(lamp->activeSelf());

    // A copy animates its own parts, not the original's.
    auto* copy = instantiate(root);
    // Starts at 0.2 and plays one frame of 1/60 s on a 1 s clip, so x is 10 × (0.2 + 1/60), or 2 +
    // 10/60.
    copy->getComponent<Animator>()->play("Raise", 0, 0.2f);
    w.step();
    EXPECT_NEAR(copy->transform()->find("Arm")->localPosition().x, 2.0f + 10.0f / 60.0f, 0.05f);
    EXPECT_NEAR(t->localPosition().x, 10.0f, 1e-4f);

    // Sampling by hand poses without an animator.
    clip->sampleAnimation(root, 0.1f);
    EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-4f);

    // A looping clip wraps.
    auto& loop = ctrl->addState("Loop", clip);
    loop.loop = true;
    anim->play("Loop", 0, 2.25f);
    // A step of zero applies the pose without moving time: 2.25 wraps to 0.25, which puts x at
    // 2.5.
    anim->advance(0.0f);
    EXPECT_NEAR(t->localPosition().x, 2.5f, 1e-3f);
}
