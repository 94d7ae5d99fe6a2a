/*
 * Checks the input manager from stored binding texts up to the answers the game asks for: raw and
 * smoothed axes, pedals, camera input and button states. Most tests write settings, build or
 * restart the manager, feed it scripted keys, joysticks or virtual values, step a frame and query
 * it. Device input is seen only after a step, whereas virtual values and locks act on the next
 * query. Bindings are read from the settings once and kept, so a binding written after that needs
 * a restart, after which the manager is fetched from the test world again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameScenes.h"
#include "core/input/InputManager.h"
#include "core/input/TiltAxisFeeder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/core/input/InputTestWorld.h"

using engine::KeyCode;

namespace {

// Writes the four slots of an axis: two halves, each with a primary and a secondary key. It
// touches only the settings; a manager that has already read the axis does not notice.
void bindAxis(test::InputTestWorld& t, const std::string& axis, const char* positive, const char* negative,
              const char* positive2 = "", const char* negative2 = "") {
    t.settings->setValue(InputManager::axisKey(axis, true, false), positive);
    t.settings->setValue(InputManager::axisKey(axis, false, false), negative);
    t.settings->setValue(InputManager::axisKey(axis, true, true), positive2);
    t.settings->setValue(InputManager::axisKey(axis, false, true), negative2);
}

// A button that has not been queried yet picks these texts up at its first use, so a test may call
// this without a restart.
void bindButton(test::InputTestWorld& t, const std::string& button, const char* primary, const char* secondary = "") {
    t.settings->setValue(InputManager::buttonKey(button, false), primary);
    t.settings->setValue(InputManager::buttonKey(button, true), secondary);
}

// The three button answers of one frame, compared as a whole so that a wrong combination fails
// even if one flag is right.
struct ButtonFrame {
    bool pressed, released, held;
    bool operator==(const ButtonFrame&) const = default;
};
// Lets the test library print both sides of a failed comparison. It has to sit in the same
// namespace as ButtonFrame to be found.
std::ostream& operator<<(std::ostream& o, const ButtonFrame& b) {
    return o << "{pressed " << b.pressed << ", released " << b.released << ", held " << b.held << "}";
}
// Takes the three queries without a step in between, so they describe the same frame.
ButtonFrame button(InputManager& m, std::string_view name) {
    return {m.getButton(name), m.getButtonReleased(name), m.getButtonHeld(name)};
}

}  // namespace

TEST(InputManager, NothingBoundReadsZeroAndNoPress) {
    test::InputTestWorld t;
    InputManager& m = *t.input;
    // An axis name that nobody defined reads 0 like an unbound one, so callers need not check for
    // it.
    for (const char* axis : {"Steer", "Thrust", "Brake", "Horizontal", "Vertical", "CameraZoom", "Unknown"})
        EXPECT_EQ(m.getAxis(axis), 0.0f) << axis;
    EXPECT_EQ(m.getSteer(), 0.0f);
    EXPECT_EQ(m.getCameraInput(), engine::Vector3());
    t.w.step();
    // Released only in the frame of a release, never while nothing holds the button.
    EXPECT_EQ(button(m, "Horn"), (ButtonFrame{false, false, false}));
    KeyBinding& horn = m.findButtonBinding("Horn");
    // Unbound slots still hold a source object, whose text is None.
    for (int s = 0; s < KeyBinding::slotCount; ++s) EXPECT_EQ(horn.source(s)->text(), "None");
}

TEST(InputManager, AxesComposeTheirHalvesWithSensitivityAndDeadZone) {
    test::InputTestWorld t;
    bindAxis(t, "Brake", "S", "W");
    bindAxis(t, "Steer", "Joystick Axis 1 (+)", "Joystick Axis 1 (-)");
    t.restart();  // bindings are read once, when the groups first touch their axes at start
    InputManager& m = *t.input;
    auto& in = t.in();
    int pad = in.connectJoystick("Pad");

    // The settings of one frame and the two axis values expected from them: keys S and W make up
    // the brake axis, the stick makes up the steer axis.
    struct Case {
        float sensitivity, deadzone;
        bool s, w;
        float stick;
        float brake, steer;
    };
    // Sensitivity is applied first and the dead zone subtracted from the size of the result. With
    // sensitivity 0.5 and dead zone 0.1 a held S gives 1 * 0.5 - 0.1 = 0.4; the other order would
    // give 0.45. The sign is kept, so the stick at -1 gives -0.4.
    const Case cases[] = {
        {1, 0, false, false, 0.0f, 0.0f, 0.0f},
        {1, 0, true, false, 0.3f, 1.0f, 0.3f},
        {1, 0, true, true, -0.3f, 0.0f, -0.3f},  // both halves held cancel out
        {1, 0.1f, false, true, 0.3f, -0.9f, 0.2f},
        {1, 0.1f, false, false, -0.05f, 0.0f, 0.0f},  // inside the dead zone
        {0.5f, 0.1f, true, false, -1.0f, 0.4f, -0.4f},
        {2, 0, true, false, 0.75f, 2.0f, 1.5f},  // the raw axis is not clamped
    };
    for (const Case& c : cases) {
        for (const char* axis : {"Brake", "Steer"}) {
            m.findAxisBinding(axis).sensitivity = c.sensitivity;
            m.findAxisBinding(axis).deadzone = c.deadzone;
        }
        // Keys stay down from one case to the next, so both are set either way in each round.
        c.s ? in.pressKey(KeyCode::S) : in.releaseKey(KeyCode::S);
        c.w ? in.pressKey(KeyCode::W) : in.releaseKey(KeyCode::W);
        // Axes count from 0 in the scripted device and from 1 in the binding texts: index 0 is
        // \"Joystick Axis 1\".
        in.setJoystickAxis(pad, 0, c.stick);
        t.w.step();
        EXPECT_FLOAT_EQ(m.getAxis("Brake"), c.brake) << c.sensitivity << " " << c.deadzone;
        EXPECT_FLOAT_EQ(m.getAxis("Steer"), c.steer) << c.sensitivity << " " << c.deadzone;
    }
    // The pedal query clamps to 0..1: p = 0.3 with dead zone 0.1 brakes at 0.2.
    m.findAxisBinding("Brake").sensitivity = 1;
    m.findAxisBinding("Brake").deadzone = 0.1f;
    in.releaseKey(KeyCode::S);
    t.w.step();
    // A half is named by its axis with a plus or minus sign. The value counts in the query that
    // follows, without a step.
    m.setAxisValue("Brake+", 0.3f);
    EXPECT_FLOAT_EQ(m.getBrake(), 0.2f);
    m.setAxisValue("Brake+", 0.0f);
    // The axis is now at -(1 - 0.1) = -0.9, which the pedal query clamps to 0.
    m.setAxisValue("Brake-", 1.0f);
    EXPECT_EQ(m.getBrake(), 0.0f);
}

TEST(InputManager, SmoothedAxesFollowAtTheirGroupsSpeed) {
    test::InputTestWorld t;
    InputManager& m = *t.input;
    // Steering group, type 0, stored speed 1: the axis follows at 1.5 units per second.
    EXPECT_FLOAT_EQ(m.findAxisBinding("Steer").speed, 1.5f);
    // This setting scales the answer of getSteer and leaves the smoothed axis alone: further down
    // the axis reaches 1 while getSteer gives 0.5.
    t.settings->setValue("SteerSensibility", 0.5f);
    m.getSteer();
    m.setAxisValue("Steer+", 1.0f);
    // The elapsed time is taken from the engine's clock, not assumed from the number of steps.
    // Starting from 0, twelve frames at 60 per second are 0.2 s, so the axis gets to 1.5 * 0.2 =
    // 0.3 and the steer to 0.15.
    double t0 = engine::Time::unscaledTimeAsDouble();
    float v0 = m.getSmoothedAxis("Steer");
    t.w.step(12);
    double t1 = engine::Time::unscaledTimeAsDouble();
    float steer = m.getSteer();
    EXPECT_NEAR(steer, 0.5f * (v0 + 1.5f * static_cast<float>(t1 - t0)), 1e-4f);
    t.w.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(m.getSmoothedAxis("Steer"), 1.0f);  // never past the target
    EXPECT_FLOAT_EQ(m.getSteer(), 0.5f);
    m.setAxisValue("Steer+", 0.0f);
    m.setAxisValue("Steer-", 1.0f);
    // From 1 to -1 are 2 units, which take about 1.33 s at 1.5 per second, so two seconds are
    // enough to arrive.
    t.w.stepSeconds(2.0);
    EXPECT_FLOAT_EQ(m.getSteer(), -0.5f);

    // Thrust that goes negative is smoothed below 0 and answered as no thrust.
    m.setAxisValue("Thrust-", 1.0f);
    m.getThrust();
    t.w.stepSeconds(0.5);
    EXPECT_LT(m.getSmoothedAxis("Thrust"), -0.5f);
    EXPECT_EQ(m.getThrust(), 0.0f);
}

TEST(InputManager, LocksSilenceTheirQueriesOnly) {
    test::InputTestWorld t;
    bindAxis(t, "Horizontal", "D", "A");
    bindAxis(t, "CameraHorizontal", "Right", "Left");
    bindButton(t, "Horn", "H");
    t.restart();
    InputManager& m = *t.input;
    auto& in = t.in();
    // Virtual values hold these halves at full, so a zero answer below can come only from the
    // lock.
    for (const char* half : {"Steer+", "Thrust+", "Brake+", "Vertical+"}) m.setAxisValue(half, 1.0f);
    in.pressKey(KeyCode::D);
    in.pressKey(KeyCode::RightArrow);
    in.pressKey(KeyCode::H);
    m.lockControls = true;
    t.w.step();
    t.w.stepSeconds(1.0);
    EXPECT_EQ(m.getSteer(), 0.0f);
    EXPECT_EQ(m.getThrust(), 0.0f);
    EXPECT_EQ(m.getBrake(), 0.0f);
    EXPECT_EQ(m.getHorizontal(), 0.0f);
    EXPECT_EQ(m.getVertical(), 0.0f);
    EXPECT_FALSE(m.getButtonHeld("Horn"));
    // The raw axis does not look at the lock, and smoothing goes on behind it. Code that must
    // respect the lock has to use the named queries such as getHorizontal.
    EXPECT_EQ(m.getAxis("Horizontal"), 1.0f);
    EXPECT_GT(m.getSmoothedAxis("Steer"), 0.0f);
    // The control lock leaves the camera alone: the axis value 1 comes out multiplied by 10.
    EXPECT_FLOAT_EQ(m.getCameraInput().x, 10.0f);
    m.lockControls = false;
    // Unlocking needs no step, because the lock is looked up in the query and the key state was
    // kept up to date meanwhile.
    EXPECT_EQ(m.getHorizontal(), 1.0f);
    EXPECT_TRUE(m.getButtonHeld("Horn"));
    m.lockCamera = true;
    EXPECT_EQ(m.getCameraInput(), engine::Vector3());
}

TEST(InputManager, ButtonsGoDownAndUpInOneFrame) {
    test::InputTestWorld t;
    bindButton(t, "Horn", "H", "Joystick Button 2");
    bindButton(t, "GearUp", "Ctrl+G");
    InputManager& m = *t.input;
    auto& in = t.in();
    using B = ButtonFrame;

    // A real key counts as pressed in its first frame only; from the second frame on it is just
    // held. The release then has one frame of its own.
    in.pressKey(KeyCode::H);
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{true, false, true}));
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{false, false, true}));
    in.releaseKey(KeyCode::H);
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{false, true, false}));
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{false, false, false}));

    // A press and a release between two frames still give one frame each.
    in.tapKey(KeyCode::H);
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{true, false, true}));
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{false, true, false}));

    int pad = in.connectJoystick();
    // Buttons also count from 0 in the scripted device, so index 1 is \"Joystick Button 2\", the
    // secondary slot. Both slots give the same sequence of states.
    in.pressJoystickButton(pad, 1);
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{true, false, true}));
    in.releaseJoystickButton(pad, 1);
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{false, true, false}));

    // A binding with a modifier counts only while the modifier is held.
    in.pressKey(KeyCode::G);
    t.w.step();
    EXPECT_FALSE(m.getButton("GearUp"));
    // Starts over with the modifier down before the key, the order in which the binding is
    // expected to fire.
    in.releaseKey(KeyCode::G);
    in.pressKey(KeyCode::LeftControl);
    t.w.step();
    in.pressKey(KeyCode::G);
    t.w.step();
    EXPECT_TRUE(m.getButton("GearUp"));
}

TEST(InputManager, VirtualValuesActLikeHeldInputs) {
    test::InputTestWorld t;
    InputManager& m = *t.input;
    using B = ButtonFrame;

    // An on-screen key held: pressed in every frame, released once, in the frame after it lets go.
    m.setAxisValue("Horn", 1.0f);
    // Unlike a real key, a virtual value reports pressed in each frame it is held, so code that
    // acts on getButton repeats its action for as long as the on-screen key is down.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(button(m, "Horn"), (B{true, false, true})) << i;
        t.w.step();
    }
    m.setAxisValue("Horn", 0.0f);
    // Pressed and held drop at once, but the release is worked out when the next frame begins and
    // so shows up one step later.
    EXPECT_EQ(button(m, "Horn"), (B{false, false, false}));
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{false, true, false}));
    t.w.step();
    EXPECT_EQ(button(m, "Horn"), (B{false, false, false}));

    // A tap that is back at 0 before the frame ends is released in the next frame.
    m.setAxisValue("Click", 1.0f);
    EXPECT_TRUE(m.getButton("Click"));
    m.setAxisValue("Click", 0.0f);
    t.w.step();
    EXPECT_EQ(button(m, "Click"), (B{false, true, false}));
    t.w.step();
    EXPECT_FALSE(m.getButtonReleased("Click"));

    // Axis halves take virtual values, empty names are ignored.
    m.setAxisValue("CameraZoom+", 0.25f);
    m.setAxisValue("", 1.0f);
    EXPECT_FLOAT_EQ(m.getAxis("CameraZoom"), 0.25f);
    // The camera query scales the zoom as well: 0.25 * 10 = 2.5 in z.
    EXPECT_FLOAT_EQ(m.getCameraInput().z, 2.5f);
    EXPECT_EQ(m.keyMap().virtualValue(""), 0.0f);
}

TEST(InputManager, TiltFeedsTheNamedAxes) {
    test::InputTestWorld t;
    InputManager& m = *t.input;
    auto* tilt = t.w.create("Tilt")->addComponent<TiltAxisFeeder>();
    // One axis name for each direction of x and y. Here left and right share the steer axis, while
    // y drives thrust one way and the brake the other.
    tilt->XPAxis = "Steer+";
    tilt->XNAxis = "Steer-";
    tilt->YPAxis = "Thrust+";
    tilt->YNAxis = "Brake+";
    t.w.step();
    EXPECT_EQ(m.getAxis("Steer"), 0.0f);  // no sensor on a desktop
    t.in().setAcceleration({0.2f, -0.5f, 0.0f});
    t.w.step(2);
    EXPECT_FLOAT_EQ(m.getAxis("Steer"), 0.2f);
    EXPECT_FLOAT_EQ(m.keyMap().virtualValue("Steer-"), 0.0f);
    // The negative y of -0.5 goes to the half named for that direction as a positive 0.5, and the
    // opposite half is set to 0.
    EXPECT_FLOAT_EQ(m.getBrake(), 0.5f);
    EXPECT_FLOAT_EQ(m.keyMap().virtualValue("Thrust+"), 0.0f);
    tilt->scale = 2.0f;
    tilt->offset = -0.5f;
    t.w.step();
    // Scale comes before offset: 0.2 * 2 - 0.5 = -0.1. The sign has changed, so the value now
    // arrives through the negative half.
    EXPECT_FLOAT_EQ(m.getAxis("Steer"), -0.1f);
}

TEST(InputManager, GroupsKeepTheirTuningPerType) {
    test::InputTestWorld t;
    InputManager& m = *t.input;
    InputGroup* steering = m.findInputGroup("Steering");
    ASSERT_TRUE(steering);
    EXPECT_FALSE(m.findInputGroup("Nothing"));

    // Starting wrote the current type's values, defaults included.
    EXPECT_EQ(t.settings->getInt("InputGroup_Steering_Type", -1), 0);
    EXPECT_FLOAT_EQ(t.settings->getFloat("InputGroup_Steering_0_Speed", -1), 1.0f);
    EXPECT_FLOAT_EQ(t.settings->getFloat("InputGroup_Pedals_0_Deadzone", -1), 0.0f);

    // Each setter stores its value and passes it on to the group's axes at once, so no
    // applySettings is needed here.
    steering->setSensitivity(0.8f);
    steering->setDeadzone(0.05f);
    steering->setSpeed(2.0f);
    AxisBinding& steer = m.findAxisBinding("Steer");
    EXPECT_FLOAT_EQ(steer.sensitivity, 0.8f);
    EXPECT_FLOAT_EQ(steer.deadzone, 0.05f);
    EXPECT_FLOAT_EQ(steer.speed, 3.0f);  // speedFactor 1.5

    // setType by itself does not move the axes; applySettings below pushes the new type's values
    // into them.
    steering->setType(2);  // the on-screen wheel has no dead zone or speed of its own
    EXPECT_EQ(steering->sensitivityName(), "InputGroup_Steering_0_Sensitivity");  // cached until read
    steering->applySettings();
    EXPECT_EQ(steering->type(), 2);
    EXPECT_EQ(steering->sensitivityName(), "InputGroup_Steering_2_Sensitivity");
    EXPECT_FLOAT_EQ(steering->sensitivity(), 1.0f);
    EXPECT_FLOAT_EQ(steering->deadzone(), 0.0f);
    EXPECT_FLOAT_EQ(steer.sensitivity, 1.0f);
    // Type 2 has no speed stored, so the default 1 applies, times the factor 1.5.
    EXPECT_FLOAT_EQ(steer.speed, 1.5f);
    steering->setSensitivity(1.7f);

    steering->setType(0);
    steering->applySettings();
    EXPECT_FLOAT_EQ(steering->sensitivity(), 0.8f);
    EXPECT_FLOAT_EQ(steering->deadzone(), 0.05f);
    EXPECT_FLOAT_EQ(steering->speed(), 2.0f);
    EXPECT_FLOAT_EQ(steer.speed, 3.0f);
    steering->setType(2);
    // Asking for a value after setType already gives the new type's one, without applySettings in
    // between.
    EXPECT_FLOAT_EQ(steering->sensitivity(), 1.7f);

    // The tuning is in the settings file: a restart pushes it into the axes again.
    steering->setType(0);
    t.restart();
    EXPECT_FLOAT_EQ(t.input->findAxisBinding("Steer").speed, 3.0f);
    EXPECT_FLOAT_EQ(t.input->findAxisBinding("Steer").deadzone, 0.05f);
}

TEST(InputManager, OutOfRangeStoredValuesAreIgnoredWithALogLine) {
    test::InputTestWorld t;
    t.settings->setValue("InputGroup_Pedals_Type", 7);
    t.settings->setValue("InputGroup_Pedals_0_Sensitivity", 0.5f);
    // The positive primary text names an axis number that is not accepted, while W sits in the
    // positive secondary slot to show that one bad slot does not spoil its neighbour.
    bindAxis(t, "Thrust", "Joystick Axis 25 (+)", "", "W");
    bindButton(t, "Horn", "Joystick 12 Button 1", "H");
    t.restart();
    InputManager& m = *t.input;
    InputGroup* pedals = m.findInputGroup("Pedals");
    EXPECT_EQ(pedals->type(), 0);
    EXPECT_TRUE(t.w.logContains("Input group Pedals: stored type 7 is out of range, using type 0"));
    EXPECT_FLOAT_EQ(m.findAxisBinding("Thrust").sensitivity, 0.5f);  // type 0's tuning applies
    EXPECT_EQ(t.settings->getInt("InputGroup_Pedals_Type", -1), 0);  // and the repair is stored
    // Too low and too high are both refused, and the stored type stays at 0. Type 2 exists for the
    // steering but not for the pedals.
    pedals->setType(-1);
    pedals->setType(2);
    EXPECT_TRUE(t.w.logContains("Input group Pedals: type 2 is out of range, not stored"));
    EXPECT_EQ(t.settings->getInt("InputGroup_Pedals_Type", -1), 0);

    // A text that names no input leaves an unbound source in the slot, so callers can still use
    // it.
    EXPECT_EQ(m.findAxisBinding("Thrust").positive->primary()->text(), "None");
    EXPECT_TRUE(t.w.logContains("InputAxis_Thrust_Positive_Primary_Key \"Joystick Axis 25 (+)\" names no input"));
    EXPECT_EQ(m.findButtonBinding("Horn").primary()->text(), "None");
    EXPECT_TRUE(t.w.logContains("InputButton_Horn_Primary_Key \"Joystick 12 Button 1\" names no input"));
    // The other slots still work.
    t.in().pressKey(KeyCode::H);
    t.in().pressKey(KeyCode::W);
    t.w.step();
    EXPECT_TRUE(m.getButton("Horn"));
    // W gives 1 through the secondary slot, and the stored sensitivity halves it.
    EXPECT_FLOAT_EQ(m.getAxis("Thrust"), 0.5f);
}

TEST(InputManager, BindingsAreSavedAsTextsAndReadBack) {
    test::InputTestWorld t;
    bindButton(t, "Light", "L");
    bindAxis(t, "Vertical", "W", "Joystick 2 Axis 2 (+)", "Up");
    InputManager& m = *t.input;
    // Saving writes the unbound slots too. The fallback \"?\" below tells a slot stored as None
    // from one that was not written.
    m.saveButtonBinding("Light");
    m.saveAxisBinding("Vertical");
    EXPECT_EQ(t.settings->getString("InputButton_Light_Secondary_Key", "?"), "None");
    EXPECT_EQ(t.settings->getString("InputAxis_Vertical_Negative_Primary_Key", "?"), "Joystick 2 Axis 2 (+)");
    EXPECT_EQ(t.settings->getString("InputAxis_Vertical_Negative_Secondary_Key", "?"), "None");
    EXPECT_EQ(t.settings->getString("InputAxis_Vertical_Positive_Secondary_Key", "?"), "Up");

    // Changed bindings are written by the save calls and the store's file keeps them.
    m.findButtonBinding("Light").setSources(InputSource::parse("Ctrl+L"), InputSource::none());
    m.saveButtonBinding("Light");
    t.restart();
    KeyBinding& light = t.input->findButtonBinding("Light");
    EXPECT_EQ(light.primary()->text(), "Ctrl+L");
    EXPECT_EQ(light.secondary()->text(), "None");  // "None" reads back as the unbound key
    // An unbound source can be asked like any other and answers 0.
    EXPECT_EQ(light.secondary()->held(t.input->keyMap().frame()), 0.0f);
    EXPECT_EQ(t.input->findAxisBinding("Vertical").negative->name(), "Vertical-");
}

// The default settings text must let a player drive with the keyboard and with a gamepad
// (game-controller layout: axes 0-5 left X, left Y, right X, right Y, left trigger, right trigger;
// buttons A, B, X, Y, back, guide, start, stick presses, shoulders, pad).
TEST(InputManager, DefaultBindingsDriveWithKeysAndAGamepad) {
    test::InputTestWorld t(true);
    InputManager& m = *t.input;
    auto& in = t.in();
    // Gives the smoothed axes time to arrive. Going from full left to full right is 2 units at 1.5
    // per second, about 1.33 s, which fits into the 1.5 s.
    auto settle = [&] { t.w.stepSeconds(1.5); };

    // A steers left, which is the positive direction.
    in.pressKey(KeyCode::A);
    in.pressKey(KeyCode::W);
    settle();
    EXPECT_FLOAT_EQ(m.getSteer(), 1.0f);
    EXPECT_FLOAT_EQ(m.getThrust(), 1.0f);
    EXPECT_EQ(m.getBrake(), 0.0f);
    EXPECT_FLOAT_EQ(m.getVertical(), 1.0f);
    in.releaseKey(KeyCode::A);
    in.releaseKey(KeyCode::W);
    in.pressKey(KeyCode::D);
    in.pressKey(KeyCode::S);
    settle();
    EXPECT_FLOAT_EQ(m.getSteer(), -1.0f);
    EXPECT_EQ(m.getThrust(), 0.0f);
    EXPECT_FLOAT_EQ(m.getBrake(), 1.0f);
    in.releaseKey(KeyCode::D);
    in.releaseKey(KeyCode::S);
    settle();
    EXPECT_EQ(m.getSteer(), 0.0f);

    int pad = in.connectJoystick("Gamepad");
    in.setJoystickAxis(pad, 0, -0.6f);  // left stick left
    in.setJoystickAxis(pad, 1, -1.0f);  // left stick up: not a pedal
    in.setJoystickAxis(pad, 5, 0.8f);   // right trigger
    settle();
    // The stick's negative side is bound to the positive half of the axis, so -0.6 becomes 0.6 to
    // the left.
    EXPECT_FLOAT_EQ(m.getSteer(), 0.6f);
    EXPECT_FLOAT_EQ(m.getThrust(), 0.8f);
    EXPECT_EQ(m.getBrake(), 0.0f);
    // The right trigger is let go first, since it would otherwise keep the thrust at 0.8.
    in.setJoystickAxis(pad, 5, 0.0f);
    in.setJoystickAxis(pad, 4, 1.0f);   // left trigger
    in.setJoystickAxis(pad, 2, 0.5f);   // right stick right
    in.setJoystickAxis(pad, 3, -1.0f);  // right stick up
    settle();
    EXPECT_EQ(m.getThrust(), 0.0f);
    EXPECT_FLOAT_EQ(m.getBrake(), 1.0f);
    engine::Vector3 look = m.getCameraInput();
    // Half a stick gives 0.5 * 10 = 5. The vertical axis is turned round, so the stick's -1 for up
    // comes out as +10.
    EXPECT_FLOAT_EQ(look.x, 5.0f);
    EXPECT_FLOAT_EQ(look.y, 10.0f);  // up, as the mouse moving up

    // Button numbers count from 0 in the order listed above the test: 6 is start, 9 and 10 are the
    // shoulders.
    struct Pad {
        int button;
        const char* name;
    };
    for (Pad p : {Pad{0, "HandBrake"}, Pad{1, "Horn"}, Pad{3, "Camera"}, Pad{6, "StartEngine"}, Pad{9, "GearDown"},
                  Pad{10, "GearUp"}}) {
        in.pressJoystickButton(pad, p.button);
        t.w.step();
        EXPECT_TRUE(m.getButton(p.name)) << p.name;
        in.releaseJoystickButton(pad, p.button);
        t.w.step();
        EXPECT_TRUE(m.getButtonReleased(p.name)) << p.name;
    }
    for (auto& [key, name] : {std::pair{KeyCode::LeftShift, "GearUp"}, std::pair{KeyCode::Space, "HandBrake"},
                              std::pair{KeyCode::I, "StartEngine"}, std::pair{KeyCode::Return, "Submit"}}) {
        in.tapKey(key);
        t.w.step();
        EXPECT_TRUE(m.getButton(name)) << name;
        // Lets the tap's release pass before the next key is tried.
        t.w.step();
    }
}

// Takes the manager from the scene itself and not from the input test world, so it covers the
// configuration that the game really starts with.
TEST(InputManager, TheMainSceneKeepsTheConfiguredManager) {
    test::TestWorld w;
    registerGameScenes();
    ASSERT_TRUE(engine::SceneManager::loadScene("Main"));
    w.step(2);
    InputManager* m = InputManager::instance;
    ASSERT_TRUE(m);
    for (const char* group : {"Steering", "Pedals", "Camera"}) EXPECT_TRUE(m->findInputGroup(group)) << group;
    EXPECT_EQ(m->findAxisBinding("Steer").positive->primary()->text(), "A");
    w.input().pressKey(KeyCode::W);
    // One second is enough for the smoothed thrust to reach its full value.
    w.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(m->getThrust(), 1.0f);
}
