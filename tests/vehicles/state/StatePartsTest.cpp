// The state-driven parts: what each shows for the values in its vehicle's state store, and the
// built-in tractor's lamps, gauges and wipers following the store in the running game.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "vehicles/state/BlinkingLight.h"
#include "vehicles/state/LoopedSoundPlayer.h"
#include "vehicles/state/StateAnimatedDoor.h"
#include "vehicles/state/StateGaugeNeedle.h"
#include "vehicles/state/StateGroupMember.h"
#include "vehicles/state/StateObjectToggler.h"
#include "vehicles/state/StateRotator.h"
#include "vehicles/state/SoundStateSwitch.h"
#include "vehicles/state/StateText.h"
#include "vehicles/state/SteeringWheelVisual.h"
#include "vehicles/state/VehicleAssembly.h"
#include "vehicles/state/WiperController.h"

using namespace vehicle_test;

namespace {

// A vehicle root with a store (or without one) and parts below it.
struct Rig {
    // The Rig owns the world, while root and store are plain pointers to objects made in it. They
    // are of use only while the Rig lives, and nothing here deletes them.
    test::TestWorld w;
    GameObject* root = nullptr;
    ObjectStateStore* store = nullptr;
    // With withStore false, store stays null, so a test on such a rig must not write through it.
    explicit Rig(bool withStore = true) {
        root = w.create("Vehicle");
        if (withStore) store = root->addComponent<ObjectStateStore>();
    }
    // A null parent puts the part directly below the root.
    GameObject* part(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::create(name, (parent ? parent : root)->transform());
    }
    // The angle of a part about an axis, from its local rotation.
    static float angleAbout(GameObject* o, Vector3 axis) {
        // The probe must stand at right angles to the axis, since a vector along the axis does not
        // move when turned about it. Up serves for the forward and right axes, and forward takes
        // over when the axis is close to vertical. The result is a signed angle within half a
        // turn, so full turns are lost: -450 degrees reads as -90.
        Vector3 probe = std::fabs(axis.y) > 0.9f ? Vector3::forward() : Vector3::up();
        return Vector3::signedAngle(probe, o->transform()->localRotation() * probe, axis);
    }
};

// A lamp group as the vehicles build it: a toggler for the state and member lamps below it.
struct LampGroup {
    // Both members point at objects the world holds; destroying a lamp leaves its entry in lamps
    // dangling.
    StateObjectToggler* toggler;
    std::vector<GameObject*> lamps;
};
// The group object takes the state as its name, and the lamps are created as its children, which
// is what makes them members of this toggler.
LampGroup lampGroup(Rig& r, const std::string& state, bool immediate, int lamps = 2) {
    GameObject* g = r.part(state);
    LampGroup out{g->addComponent<StateObjectToggler>(), {}};
    out.toggler->state = state;
    out.toggler->imediate = immediate;
    for (int i = 0; i < lamps; ++i) {
        // Woken with its state set, as a copy of a vehicle template is.
        GameObject* lamp = r.part("Lamp", g);
        lamp->setActive(false);
        lamp->addComponent<StateGroupMember>()->state = state;
        lamp->addComponent<Light>();
        lamp->setActive(true);
        out.lamps.push_back(lamp);
    }
    return out;
}

// Reads the lamp's own active flag, not that of its parents, because that flag is what the toggler
// switches. One lamp that differs is enough for false, and an empty group counts as true.
bool allShown(const LampGroup& g, bool shown) {
    for (GameObject* l : g.lamps)
        if (l->activeSelf() != shown) return false;
    return true;
}

}  // namespace

// Store value in, lamp on or off out.
TEST(StateParts, LampGroupsFollowTheirStateBool) {
    struct Case {
        const char* set;  // the bool written (null: nothing)
        bool value;
        bool lit;
    };
    // The rows run in order on one rig, so each starts from what the row before left. The fourth
    // writes "RearLight" while "BrakeLight" is still false: the lamps must stay dark, as another
    // state's key is no concern of theirs.
    const Case cases[] = {{nullptr, false, false}, {"BrakeLight", true, true}, {"BrakeLight", false, false},
                          {"RearLight", true, false}, {"BrakeLight", true, true}};
    Rig r;
    LampGroup brake = lampGroup(r, "BrakeLight", true);
    GameObject* stray = r.part("Stray");  // not below the toggler
    stray->setActive(false);
    stray->addComponent<StateGroupMember>()->state = "BrakeLight";
    stray->setActive(true);
    r.w.step();
    // Two and not three: the stray carries the same state name, but it hangs below the root beside
    // the toggler.
    EXPECT_EQ(brake.toggler->objs.size(), 2u);
    for (const Case& c : cases) {
        if (c.set) r.store->setBool(c.set, c.value);
        r.w.step();
        EXPECT_TRUE(allShown(brake, c.lit)) << (c.set ? c.set : "-") << " = " << c.value;
    }
    // A member destroyed leaves the list.
    destroy(brake.lamps[0]);
    // The list is read a frame after the destroy, not straight after the call.
    r.w.step();
    EXPECT_EQ(brake.toggler->objs.size(), 1u);
}

TEST(StateParts, ANonImmediateTogglerReactsWithinFiveFramesAndAStorelessOneShowsItsMembers) {
    {
    // The inner scope ends this rig and its world before the storeless one is built, so the two
    // worlds never exist side by side.
    Rig r;
    LampGroup slow = lampGroup(r, "HalfLight", false);
    // Five frames are the longest reaction allowed, so by now the toggler has had time to act on
    // the unset flag and hide its lamps.
    r.w.step(5);
    EXPECT_TRUE(allShown(slow, false));
    r.store->setBool("HalfLight", true);
    r.w.step();
    // Counting starts at 1 because one frame has already run since the write. The limit of 10 ends
    // the loop when the lamps never light, and the check below then fails with 10 instead of
    // hanging.
    int frames = 1;
    while (!allShown(slow, true) && frames < 10) {
        r.w.step();
        ++frames;
    }
    EXPECT_LE(frames, 5);
    }
    Rig bare(false);
    LampGroup shown = lampGroup(bare, "HalfLight", true);
    // The lamps are switched off by hand first. Without this they would still be on from their
    // creation, and the test would pass even if the toggler did nothing.
    for (GameObject* l : shown.lamps) l->setActive(false);
    bare.w.step();
    EXPECT_TRUE(allShown(shown, true)) << "no store: the flag counts as on";
}

TEST(StateParts, BlinkingLightIsLitTheFirstIntervalOfEachPeriodAndDarkAtOnceWhenOff) {
    Rig r;
    GameObject* o = r.part("Blinker");
    auto* blink = o->addComponent<BlinkingLight>();
    // Two keys are in play: the blinker reads state as its on/off flag and writes the blinking
    // result to lightState, where a lamp group can pick it up.
    blink->state = "RepeatLeftArrowLight";
    blink->lightState = "LeftArrowLight";
    blink->interval = 0.5f;
    blink->light = o->addComponent<Light>();
    r.w.step();
    r.store->setBool("RepeatLeftArrowLight", true);
    // Sixty frames a second: [0, 0.5) lit, [0.5, 1) dark, then lit again.
    struct Sample {
        int frame;
        bool lit;
    };
    // Entry 0 holds frame 1, hence the minus one when the samples are looked up. Frames 30 and 60
    // are not sampled: they lie at the edges of the half-second intervals, where rounding in the
    // summed frame times could tip the result.
    std::vector<bool> seen;
    for (int f = 1; f <= 70; ++f) {
        r.w.step();
        seen.push_back(r.store->getBool("LeftArrowLight", false));
        // The blinker's own light and the flag it writes must agree in each frame, not just on
        // average.
        EXPECT_EQ(blink->light->enabled(), seen.back());
    }
    for (Sample s : {Sample{1, true}, Sample{29, true}, Sample{31, false}, Sample{59, false}, Sample{61, true}})
        EXPECT_EQ(seen[static_cast<size_t>(s.frame - 1)], s.lit) << "frame " << s.frame;
    // Frame 70 lies in a lit interval (61 to about 90), so darkness one frame later comes from the
    // flag and not from the blink's own dark half.
    r.store->setBool("RepeatLeftArrowLight", false);
    r.w.step();
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check too.
    EXPECT_FALSE(r.store->getBool("LeftArrowLight", true));
    EXPECT_FALSE(blink->light->enabled());
    r.store->setBool("RepeatLeftArrowLight", true);
    r.w.step();
    EXPECT_TRUE(r.store->getBool("LeftArrowLight", false)) << "the next blink starts lit";
}

// Store value in, needle angle out: clamped to the dial, easing a tenth of the way per physics step.
TEST(StateParts, GaugeNeedleTurnsToTheAngleOfItsValue) {
    struct Case {
        float value;
        float angle;
    };
    // min 0, max 100; 120 degrees at 0 down to -120 degrees at 100.
    const Case cases[] = {{0.0f, 120.0f}, {50.0f, 0.0f}, {25.0f, 60.0f}, {100.0f, -120.0f}, {150.0f, -120.0f}, {-5.0f, 120.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh rig for each value, so that no needle starts from where the previous case left
        // it.
        Rig r;
        GameObject* o = r.part("Needle");
        auto* n = o->addComponent<StateGaugeNeedle>();
        n->state = "Speed";
        n->min = 0.0f;
        n->max = 100.0f;
        n->rotationMin = 120.0f;
        n->rotationMax = -120.0f;
        n->up = Vector3::forward();
        // Checks the bare mapping first, with no store and no easing involved. The check after the
        // steps then covers the whole way from the store to the part's rotation.
        EXPECT_FLOAT_EQ(n->angleFor(c.value), c.angle);
        r.w.step();
        r.store->setFloat("Speed", c.value);
        r.w.stepSeconds(3.0);  // 150 physics steps: settled
        EXPECT_NEAR(Rig::angleAbout(o, Vector3::forward()), c.angle, 0.5f);
    }
    // Covers 1 - 0.9^n of a step change after n physics steps.
    Rig r;
    auto* n = r.part("Needle")->addComponent<StateGaugeNeedle>();
    n->state = "RPM";
    n->max = 1000.0f;
    r.w.step();
    r.store->setFloat("RPM", 1000.0f);
    float before = n->smoothed;
    // Called by hand so that exactly five physics steps count, whatever number a frame would run.
    // No frame follows the write, so fixedUpdate has to take the new value from the store itself.
    // The share covered is 1 - 0.9^5, about 0.41 of the way from before to 1000.
    for (int i = 0; i < 5; ++i) n->fixedUpdate();
    EXPECT_NEAR(n->smoothed - before, (1000.0f - before) * (1.0f - std::pow(0.9f, 5.0f)), 0.01f);
}

TEST(StateParts, SteeringWheelTurnsOneAndAQuarterTurnsAtFullLockAndRotatorsMoveAtTheirSpeed) {
    Rig r;
    GameObject* wheel = r.part("SteeringWheel");
    wheel->addComponent<SteeringWheelVisual>();
    GameObject* lever = r.part("Lever");
    auto* rot = lever->addComponent<StateRotator>();
    rot->state = "ArrowDir";
    rot->speed = 90.0f;
    rot->dir = Vector3::right();
    // Pairs of a value of the state and the angle to turn to. The lever moves there at speed
    // degrees a second and does not jump.
    rot->rotations = {{0, 0.0f}, {1, 30.0f}, {-1, -30.0f}};
    r.w.step();
    // A tenth of full steer gives 0.1 * -450 = -45 degrees, less than half a turn, so the rotation
    // can be read back without doubt.
    r.store->setFloat("Steer", 0.1f);
    r.w.step();
    EXPECT_NEAR(Rig::angleAbout(wheel, Vector3::forward()), -45.0f, 0.01f);
    r.store->setFloat("Steer", 1.0f);
    r.w.step();
    // The product is checked apart from the rotation, because the rotation alone cannot tell -450
    // degrees from -90.
    EXPECT_NEAR(wheel->getComponent<SteeringWheelVisual>()->steer * SteeringWheelVisual::kDegreesPerSteer, -450.0f, 1e-3f);
    EXPECT_NEAR(Rig::angleAbout(wheel, Vector3::forward()), -90.0f, 0.01f) << "-450 degrees shows as -90";

    r.store->setInt("ArrowDir", 1);
    // A sixth of a second at 90 degrees a second is 15 degrees. The tolerance of 1.6 leaves room
    // for one frame more or less, which is 1.5 degrees.
    r.w.stepSeconds(1.0 / 6.0);
    EXPECT_NEAR(rot->currentAngle, 15.0f, 1.6f);
    // In all about 0.38 s have passed, enough for 34.5 degrees. The exact 30 therefore shows that
    // the lever stops on its mark and does not overshoot.
    r.w.stepSeconds(1.0 / 6.0 + 0.05);
    EXPECT_FLOAT_EQ(rot->currentAngle, 30.0f) << "a third of a second, then it stays";
    r.w.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(rot->currentAngle, 30.0f);
    r.store->setInt("ArrowDir", 7);  // not in the table: holds
    r.w.step(5);
    EXPECT_FLOAT_EQ(rot->currentAngle, 30.0f);
}

namespace {
// A flap whose "Open" and "Close" states each last one second.
StateAnimatedDoor* flap(Rig& r, bool repeat, bool wait) {
    GameObject* o = r.part("Flap");
    o->setActive(false);
    auto controller = AnimatorController::create("Flap");
    controller->addState("Start").length = 1.0f;
    controller->addState("Open").length = 1.0f;
    controller->addState("Close").length = 1.0f;
    o->addComponent<Animator>()->setController(controller);
    auto* door = o->addComponent<StateAnimatedDoor>();
    door->state = "Flap";
    door->repeat = repeat;
    door->wait = wait;
    o->setActive(true);
    return door;
}
// Gives a name so that a failed comparison prints which state was playing; "?" stands for none of
// the three.
std::string stateOf(StateAnimatedDoor* d) {
    auto info = d->animator->getCurrentAnimatorStateInfo(0);
    for (const char* n : {"Start", "Open", "Close"})
        if (info.isName(n)) return n;
    return "?";
}
// Time as a share of the state's length. The flap's states last one second, so at speed 1 the
// share equals the seconds played.
float timeOf(StateAnimatedDoor* d) { return d->animator->getCurrentAnimatorStateInfo(0).normalizedTime; }
}  // namespace

TEST(StateParts, AnimatedPartsFollowTheirFlagReversingFromTheMirroredPointOrCyclingWhenRepeated) {
    {
        Rig r;
        // With neither repeat nor wait, a change of the flag cuts into the state that is playing.
        StateAnimatedDoor* d = flap(r, false, false);
        r.w.step();
        EXPECT_EQ(stateOf(d), "Start");
        r.store->setBool("Flap", true);
        r.w.step(2);  // read in one frame, acted on in the next
        EXPECT_EQ(stateOf(d), "Open");
        r.w.stepSeconds(0.3);
        // Around 0.3 of the opening is done, so closing has to begin near 0.7, where the flap
        // stands at the same place. Starting it at 0 would make the flap jump to fully open. The
        // tolerance of 0.05 covers the frames that run between the two readings.
        float t = timeOf(d);
        r.store->setBool("Flap", false);
        r.w.step(2);
        EXPECT_EQ(stateOf(d), "Close");
        EXPECT_NEAR(timeOf(d), 1.0f - t, 0.05f) << "reversed from the mirrored point";
    }
    {
        Rig r;
        // Trace of the waiting flap: "Start" runs from 0 to 1 s, so "Open" is found at 1.05 s. The
        // flag drops at 1.35 s, the flap is still opening at 1.65 s, and at 2.25 s the opening has
        // run out and it closes.
        StateAnimatedDoor* d = flap(r, false, true);
        r.store->setBool("Flap", true);
        r.w.stepSeconds(0.5);
        EXPECT_EQ(stateOf(d), "Start") << "a waiting part lets its start state run out first";
        r.w.stepSeconds(0.55);
        // An assertion that stops the test, since the timings below mean nothing unless the
        // opening has begun.
        ASSERT_EQ(stateOf(d), "Open");
        r.w.stepSeconds(0.3);
        r.store->setBool("Flap", false);
        r.w.stepSeconds(0.3);
        EXPECT_EQ(stateOf(d), "Open") << "waits for the opening to finish";
        r.w.stepSeconds(0.6);
        EXPECT_EQ(stateOf(d), "Close");
    }
    {
        Rig r;
        StateAnimatedDoor* d = flap(r, true, false);
        // The part builds these keys from its state name: "Flap" plus "Speed" and "Flap" plus
        // "DelayEnd".
        r.store->setFloat("FlapSpeed", 2.0f);
        r.store->setFloat("FlapDelayEnd", 1.0f);  // a pause of one length after each return
        r.store->setBool("Flap", true);
        r.w.step(3);
        EXPECT_EQ(stateOf(d), "Open");
        EXPECT_FLOAT_EQ(d->animator->speed(), 2.0f);
        // At speed 2 each one-second state takes 0.5 s, and so does the pause. "Open" runs to
        // about 0.5 s, "Close" to 1.0 s and the pause to 1.5 s. The checks fall at 0.65, 1.35 and
        // 1.75 s, inside closing, pause and second opening.
        r.w.stepSeconds(0.6);
        EXPECT_EQ(stateOf(d), "Close") << "open at double speed takes half a second";
        r.w.stepSeconds(0.7);
        EXPECT_EQ(stateOf(d), "Close") << "pausing after the return";
        r.w.stepSeconds(0.4);
        EXPECT_EQ(stateOf(d), "Open") << "and round again";
        r.store->setBool("Flap", false);
        r.w.step(2);
        EXPECT_EQ(stateOf(d), "Close") << "off: finishes by closing";
        // Longer than a whole round of 1.5 s, so a flap that was still cycling would have had time
        // to open again.
        r.w.stepSeconds(2.0);
        EXPECT_EQ(stateOf(d), "Close");
    }
}

TEST(StateParts, WiperControllerWritesOnlyWhenTheModeChanges) {
    Rig r;
    auto* wc = r.part("Wipers")->addComponent<WiperController>();
    (void)wc;
    r.w.step();
    EXPECT_FALSE(r.store->getBool("Windshield", true)) << "the first frame always writes";
    struct Case {
        int mode;
        bool on;
        float speed, delay;
    };
    // The rows run in order on one controller, each being a change of mode. Mode 0 switches the
    // flag off and is expected to read back the same speed and delay as mode 2 before it. The
    // defaults (the opposite flag, and -1) make a missing key fail.
    for (Case c : {Case{1, true, 0.75f, 2.0f}, Case{2, true, 1.0f, 1.0f}, Case{0, false, 1.0f, 1.0f}}) {
        r.store->setInt("WindshieldSet", c.mode);
        r.w.step();
        EXPECT_EQ(r.store->getBool("Windshield", !c.on), c.on) << c.mode;
        EXPECT_FLOAT_EQ(r.store->getFloat("WindshieldSpeed", -1), c.speed);
        EXPECT_FLOAT_EQ(r.store->getFloat("WindshieldDelayEnd", -1), c.delay);
    }
    // Written behind the controller's back: the mode is still 0, whose own write would be false.
    // That the flag stays true shows the controller leaves the store alone between changes.
    r.store->setBool("Windshield", true);  // unchanged mode: not written again
    r.w.step();
    EXPECT_TRUE(r.store->getBool("Windshield", false));
    r.store->setInt("WindshieldSet", 3);
    // Put back to false by hand, so that a mode 3 which turned the wipers on would show.
    r.store->setBool("Windshield", false);
    r.w.step();
    EXPECT_FALSE(r.store->getBool("Windshield", true)) << "mode 3 writes nothing";
}

TEST(StateParts, AShortHornPressPlaysTheWholeStartThenTheLoopStopsAndTheEndSoundPlays) {
    Rig r;
    // One channel at 1000 samples a second, so 0.2 s make 200 samples. The level is constant
    // because only the playing time matters here.
    auto clip = [](float seconds) {
        return AudioClip::create("tone", std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f), 1, 1000);
    };
    auto keep = {clip(0.2f), clip(1.0f), clip(0.2f)};
    // The sources are given raw pointers by get(), so this vector keeps the clips alive through
    // the steps below.
    std::vector<std::shared_ptr<AudioClip>> clips(keep);
    // No state name is set on the player: the test relies on it listening to "Horn" by itself.
    auto* player = r.part("Horn")->addComponent<LoopedSoundPlayer>();
    AudioSource* sources[3];
    for (int i = 0; i < 3; ++i) {
        sources[i] = r.part("Sound")->addComponent<AudioSource>();
        // The sources must not start on their own, or isPlaying would say nothing about the
        // player.
        sources[i]->setPlayOnAwake(false);
        sources[i]->setClip(clips[static_cast<size_t>(i)].get());
    }
    sources[1]->setLoop(true);
    player->startSound = sources[0];
    player->sound = sources[1];
    player->endSound = sources[2];
    r.w.step();
    r.store->setBool("Horn", true);
    r.w.step();
    EXPECT_TRUE(sources[0]->isPlaying());
    r.store->setBool("Horn", false);  // released long before the start sound ends
    // Four frames, about 0.07 s, have passed since the press, well inside the start sound's 0.2 s.
    r.w.step(3);
    EXPECT_TRUE(sources[0]->isPlaying()) << "the start sound plays whole";
    EXPECT_FALSE(sources[1]->isPlaying());
    // Now at about 0.37 s: the start sound ended near 0.2 s and the end sound, begun just after
    // it, lasts until a little past 0.4 s. A longer wait here would miss it.
    r.w.stepSeconds(0.3);
    EXPECT_FALSE(sources[1]->isPlaying()) << "the loop started and stopped at once";
    EXPECT_TRUE(sources[2]->isPlaying());
    r.w.stepSeconds(0.4);
    EXPECT_FALSE(sources[2]->isPlaying());
    // Held: the loop runs until released.
    r.store->setBool("Horn", true);
    // Longer than the start sound, so the loop has taken over by the time of the check.
    r.w.stepSeconds(0.5);
    EXPECT_TRUE(sources[1]->isPlaying());
    r.store->setBool("Horn", false);
    r.w.step(2);
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_TRUE(sources[2]->isPlaying());
}

// The built-in vehicles in the running game: lamps, needles and wipers follow their stores.
TEST(StateParts, TheBuiltInVehiclesLampsGaugesAndWipersFollowTheirStore) {
    for (const char* name : {"Tractor4x2", "CityBus"}) {
    SCOPED_TRACE(name);
    // Made anew for each vehicle, so the second starts with nothing left over from the first.
    test::TestWorld w;
    ground();
    InputManager* input = inputManager();
    GameObject* t = spawn(name, {0, 0.4f, 0});
    auto* v = t->getComponent<DrivableVehicle>();
    w.step(2);
    auto lamps = [&](const std::string& state) {
        std::vector<GameObject*> out;
        // The true takes in inactive objects as well. Dark lamps are switched off by their toggler
        // and would otherwise be missing from the list.
        for (auto* m : t->getComponentsInChildren<StateGroupMember>(true))
            if (m->state == state) out.push_back(m->gameObject());
        return out;
    };
    // A lamp counts as lit when its object is active up to the root and its Light is enabled. The
    // check for an empty list matters because a state without lamps would otherwise pass as lit.
    auto lit = [&](const std::string& state) {
        auto ls = lamps(state);
        EXPECT_FALSE(ls.empty()) << state;
        for (GameObject* l : ls)
            if (!l->activeInHierarchy() || !l->getComponent<Light>()->enabled()) return false;
        return true;
    };
    EXPECT_FALSE(lit("BrakeLight"));
    EXPECT_FALSE(lit("LowLight"));
    v->enterAsPlayer();
    input->setAxisValue("Brake+", 1.0f);  // "breaking", which the unit turns into "BrakeLight"
    w.step(2);
    EXPECT_TRUE(lit("BrakeLight"));
    v->controller->engineOn();
    v->s->setInt("ArrowDir", -1);  // "RepeatLeftArrowLight" -> blinking "LeftArrowLight"
    // The 48 frames last 0.8 s. A lamp that never blinked would give 0 or 48, so a count between a
    // quarter and three quarters of them shows it went both on and off.
    int litFrames = 0;
    for (int i = 0; i < 48; ++i) {
        w.step();
        litFrames += lit("LeftArrowLight") ? 1 : 0;
    }
    EXPECT_GT(litFrames, 12);
    EXPECT_LT(litFrames, 36);
    EXPECT_FALSE(lit("RightArrowLight"));

    StateGaugeNeedle* speed = nullptr;
    // Found by its state name and then compared with the assembly's reference, so the two ways to
    // the speed needle must meet in the same object.
    for (auto* n : t->getComponentsInChildren<StateGaugeNeedle>())
        if (n->state == "Speed") speed = n;
    ASSERT_NE(speed, nullptr);
    auto* assembly = t->getComponent<VehicleAssembly>();
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->speedPointer.get(), speed);
    EXPECT_NE(assembly->steeringWheel.get(), nullptr);
    EXPECT_NE(assembly->keyArrow.get(), nullptr);
    // The base is the object the brake lamps hang from, the parent of the first lamp found.
    EXPECT_EQ(assembly->brakeLightBase.get(), lamps("BrakeLight").front()->transform()->parent()->gameObject());
    // The fuel needle: full tank at its last mark, half a tank in the middle.
    StateGaugeNeedle* fuel = assembly->fuelPointer.get();
    ASSERT_NE(fuel, nullptr);
    for (float share : {1.0f, 0.5f}) {
        v->setFuel(v->maxFuel * share);
        // The needle eases towards its value, so it gets the same three seconds to settle as in
        // the gauge test.
        w.stepSeconds(3.0);
        EXPECT_NEAR(Rig::angleAbout(fuel->gameObject(), Vector3::forward()), share == 1.0f ? -60.0f : 0.0f, 0.5f) << share;
    }

    // Written as "WindshieldMode", whereas the test of the controller alone writes
    // "WindshieldSet". The outcome must match mode 1 there: switched on, at speed 0.75.
    v->s->setInt("WindshieldMode", 1);
    w.stepSeconds(1.0);
    EXPECT_TRUE(v->s->getBool("Windshield", false));
    auto wipers = t->getComponentsInChildren<StateAnimatedDoor>();
    ASSERT_EQ(wipers.size(), 2u);
    // Either state will do, since the wiper swings to and fro; what counts is that it has left
    // "Start".
    EXPECT_TRUE(wipers[0]->animator->getCurrentAnimatorStateInfo(0).isName("Open") ||
                wipers[0]->animator->getCurrentAnimatorStateInfo(0).isName("Close"));
    EXPECT_FLOAT_EQ(wipers[0]->animator->speed(), 0.75f);
    }
}

// A switch sound per change of the flag: the one before is removed when the next starts, and each
// rides along under the part.
TEST(StateParts, SoundStateSwitchPlaysOneSoundPerChangeAndKeepsOnlyTheLatest) {
    Rig r;
    GameObject* part = r.part("Retarder");
    // An offset of its own, so that the sound's world position shows it sits on the part and not
    // at the vehicle's origin.
    part->transform()->setLocalPosition({1, 2, 3});
    auto* sw = part->addComponent<SoundStateSwitch>();
    sw->state = "Retarder";
    sw->enableSound = "Vehicles/IndicatorClick";
    sw->disableSound = "Vehicles/AirBrake";
    // Written before the first frame, so the switch finds a flag already there and takes it as its
    // starting value.
    r.store->setBool("Retarder", false);
    r.w.step(3);
    EXPECT_EQ(sw->currentSound(), nullptr) << "the flag it started with plays nothing";

    r.store->setBool("Retarder", true);
    r.w.step();
    // Held as a Ref because it turns false once the object is destroyed, which the checks below
    // read; a plain pointer would dangle.
    Ref<GameObject> first(sw->currentSound());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), part->transform());
    EXPECT_TRUE(Vector3::distance(first->transform()->position(), Vector3(1, 2, 3)) < 1e-4f);
    AudioSource* a = first->getComponent<AudioSource>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isPlaying());
    // The names on the switch are relative: "Sounds/" is put in front when the clip is looked up.
    EXPECT_EQ(a->clip(), Resources::load<AudioClip>("Sounds/Vehicles/IndicatorClick"));
    r.w.step(5);
    EXPECT_EQ(sw->currentSound(), first.get()) << "an unchanged flag plays nothing new";

    r.store->setBool("Retarder", false);  // flipped back within the second
    r.w.step();
    Ref<GameObject> second(sw->currentSound());
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->getComponent<AudioSource>()->clip(), Resources::load<AudioClip>("Sounds/Vehicles/AirBrake"));
    // One more frame before looking, as the first sound's removal is not checked in the step that
    // starts the second.
    r.w.step();
    EXPECT_FALSE(first) << "the first sound is gone once the second starts";
    EXPECT_TRUE(second);

    // A name with no sound behind it plays nothing and says so; the flag is still taken.
    sw->enableSound = "Vehicles/NoSuchSound";
    r.store->setBool("Retarder", true);
    // The old sound goes even though nothing replaces it, so currentSound is null and not left at
    // the second one.
    r.w.step(2);
    EXPECT_EQ(sw->currentSound(), nullptr);
    EXPECT_FALSE(second);
    EXPECT_TRUE(r.w.logContains("No resource 'Sounds/Vehicles/NoSuchSound' to spawn"));
}

// The dashboard text of the vehicle the player drives, from the built-in tractor's store.
TEST(StateParts, StateTextShowsTheDrivenVehiclesStoreString) {
    test::TestWorld w;
    ground();
    inputManager();
    GameObject* t = spawn("Tractor4x2", {0, 0.4f, 0});
    auto* v = t->getComponent<DrivableVehicle>();
    ASSERT_NE(v, nullptr);
    Canvas* canvas = UIFactory::createCanvas("Hud");
    // The texts are created beside the vehicle, not below it, so they cannot find a store among
    // their parents. They show the one of DrivableVehicle::actual, which is why nothing changes
    // before the player enters.
    auto* gear = w.create("Gear")->addComponent<StateText>();
    gear->state = "GearText";
    gear->text = UIFactory::createText(canvas->transform(), "GearText", "before");
    auto* missing = w.create("Missing")->addComponent<StateText>();
    missing->state = "NoSuchText";
    missing->text = UIFactory::createText(canvas->transform(), "Missing", "before");
    w.step(2);
    EXPECT_EQ(gear->text->text(), "before") << "no vehicle driven: the text stays";

    v->enterAsPlayer();
    w.step(2);
    ASSERT_EQ(DrivableVehicle::actual, v);
    const std::string shown = v->s->getString("GearText", "");
    // Without this, an empty string in the store and an empty text would match and prove nothing.
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(gear->text->text(), shown);
    EXPECT_EQ(missing->text->text(), "") << "a key the store lacks shows empty";
    // The key is changed while the component runs, so it has to be looked up afresh and not just
    // once at the start.
    missing->state = "Plate";
    v->s->setString("Plate", "OH-2024");
    w.step();
    EXPECT_EQ(missing->text->text(), "OH-2024") << "follows the store every frame";
}
