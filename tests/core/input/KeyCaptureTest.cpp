/*
 * Feeds scripted key, mouse and joystick input to a KeyCapture and checks which binding slot takes
 * it. A capture begins for one Input and one slot, waits until nothing is held, then takes the
 * next press, and the result is read back from the live binding and from the settings string
 * stored for that slot. Every press and release needs a world step after it, because the capture
 * only sees input frame by frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/input/InputManager.h"
#include "tests/core/input/InputTestWorld.h"

using engine::KeyCode;

namespace {

// The first flag separates axes from buttons; the second picks the half of the axis, so true lands
// in Steer's positive binding and false in its negative one.
const Input kSteerLeft{"input_steer_left", "Steer", true, true};
const Input kSteerRight{"input_steer_right", "Steer", true, false};
const Input kHorn{"input_horn", "Horn", false, true};

}  // namespace

TEST(KeyCapture, TakesTheNextPressedKeyAndKeepsItAcrossARestart) {
    test::InputTestWorld t(true);
    InputManager& m = *t.input;
    auto& in = t.in();
    KeyCapture& capture = m.keyCapture();
    int events = 0;
    capture.captured.addListener([&](const Input& input, bool secondary) {
        ++events;
        EXPECT_EQ(input.key, "Steer");
        EXPECT_TRUE(secondary);
    });

    // The click that opened the capture is still down: it is not taken.
    in.pressMouseButton(0);
    t.w.step();
    capture.begin(kSteerLeft, true);
    EXPECT_TRUE(capture.isCapturing(kSteerLeft, true));
    EXPECT_FALSE(capture.isCapturing(kSteerRight, true));
    // Three frames with the button still held leave the state unchanged, so it is the release that
    // starts the listening and not a frame count.
    t.w.step(3);
    EXPECT_EQ(capture.state(), KeyCapture::State::WaitingForRelease);
    in.releaseMouseButton(0);
    t.w.step(2);
    EXPECT_EQ(capture.state(), KeyCapture::State::Listening);
    EXPECT_TRUE(m.isAssigningKey());
    in.pressKey(KeyCode::K);
    t.w.step();
    EXPECT_FALSE(capture.isCapturing());
    EXPECT_TRUE(m.isAssigningKey());  // through the frame it ended in
    EXPECT_EQ(events, 1);

    KeyBinding& left = *m.findAxisBinding("Steer").positive;
    EXPECT_EQ(left.name(), "Steer+");
    EXPECT_EQ(left.primary()->text(), "A");  // the other slot keeps its key
    EXPECT_EQ(left.secondary()->text(), "K");
    EXPECT_EQ(left.third()->text(), "None");
    // The settings key is built from axis, half and slot. The "?" default tells a key that was
    // never written from a slot stored as "None".
    EXPECT_EQ(t.settings->getString("InputAxis_Steer_Positive_Secondary_Key", "?"), "K");
    EXPECT_EQ(t.settings->getString("InputAxis_Steer_Negative_Primary_Key", "?"), "D");
    EXPECT_FLOAT_EQ(m.getAxis("Steer"), 1.0f);  // K steers at once
    // The assigning flag outlives the capture by one frame, so the press that was just bound can
    // be told apart from ordinary input.
    t.w.step();
    EXPECT_FALSE(m.isAssigningKey());

    in.releaseKey(KeyCode::K);
    t.restart();
    // Goes through t.input again rather than m, which was bound before the restart.
    EXPECT_EQ(t.input->findAxisBinding("Steer").positive->secondary()->text(), "K");
    in.pressKey(KeyCode::K);
    t.w.step();
    EXPECT_FLOAT_EQ(t.input->getAxis("Steer"), 1.0f);
    in.releaseKey(KeyCode::K);
    t.w.step();
}

TEST(KeyCapture, EscapeAndTheMouseClearTheSlot) {
    test::InputTestWorld t(true);
    InputManager& m = *t.input;
    auto& in = t.in();
    // The step after begin lets the capture start listening before the press arrives; the release
    // and last step leave nothing held, or the next capture would start by waiting.
    auto captureWith = [&](const Input& input, bool secondary, auto press, auto release) {
        m.keyCapture().begin(input, secondary);
        t.w.step();
        press();
        t.w.step();
        release();
        t.w.step();
        EXPECT_FALSE(m.keyCapture().isCapturing());
    };

    captureWith(kHorn, false, [&] { in.pressKey(KeyCode::Escape); }, [&] { in.releaseKey(KeyCode::Escape); });
    EXPECT_EQ(m.findButtonBinding("Horn").primary()->text(), "None");
    EXPECT_EQ(m.findButtonBinding("Horn").secondary()->text(), "Joystick Button 2");
    EXPECT_EQ(t.settings->getString("InputButton_Horn_Primary_Key", "?"), "None");

    captureWith(kHorn, true, [&] { in.pressMouseButton(1); }, [&] { in.releaseMouseButton(1); });
    EXPECT_EQ(m.findButtonBinding("Horn").secondary()->text(), "None");
    EXPECT_EQ(t.settings->getString("InputButton_Horn_Secondary_Key", "?"), "None");

    // A wheel step has no release, hence the empty second action.
    captureWith(kSteerRight, false, [&] { in.scroll({0, 1}); }, [] {});
    EXPECT_EQ(m.findAxisBinding("Steer").negative->primary()->text(), "None");
    EXPECT_EQ(t.settings->getString("InputAxis_Steer_Negative_Primary_Key", "?"), "None");
    EXPECT_EQ(t.settings->getString("InputAxis_Steer_Positive_Primary_Key", "?"), "A");
}

TEST(KeyCapture, JoystickInputsAreTakenWithTheirJoystick) {
    test::InputTestWorld t(true);
    InputManager& m = *t.input;
    auto& in = t.in();
    in.connectJoystick("Wheel");
    // With two joysticks connected, the number in the stored text has to come from the one that
    // moved.
    int pedals = in.connectJoystick("Pedals");
    const Input thrust{"input_accelerate", "Thrust", true, true};

    m.keyCapture().begin(thrust, false);
    t.w.step();
    in.setJoystickAxis(pedals, 2, 0.3f);  // not yet past the threshold
    t.w.step();
    EXPECT_TRUE(m.keyCapture().isCapturing());
    in.setJoystickAxis(pedals, 2, 0.9f);
    t.w.step();
    EXPECT_FALSE(m.keyCapture().isCapturing());
    // The text counts axes and buttons from one while the input calls count from zero: axis 2
    // reads "Axis 3", button 4 reads "Button 5".
    std::string text = "Joystick " + std::to_string(pedals) + " Axis 3 (+)";
    EXPECT_EQ(t.settings->getString("InputAxis_Thrust_Positive_Primary_Key", "?"), text);
    EXPECT_FLOAT_EQ(m.getAxis("Thrust"), 0.9f);
    // Back to rest, so the axis is not still past the threshold when the next capture begins.
    in.setJoystickAxis(pedals, 2, 0.0f);

    m.keyCapture().begin(kHorn, true);
    t.w.step();
    in.pressJoystickButton(pedals, 4);
    t.w.step();
    EXPECT_EQ(t.settings->getString("InputButton_Horn_Secondary_Key", "?"),
              "Joystick " + std::to_string(pedals) + " Button 5");
    in.releaseJoystickButton(pedals, 4);
    t.w.step();
    t.restart();
    auto back = std::dynamic_pointer_cast<const JoystickSource>(t.input->findButtonBinding("Horn").secondary());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->joystick(), pedals);
    EXPECT_EQ(back->button(), 4);
}

TEST(KeyCapture, CancellingChangesNothing) {
    test::InputTestWorld t(true);
    InputManager& m = *t.input;
    m.keyCapture().begin(kSteerRight, false);
    t.w.step();
    m.keyCapture().cancel();
    // Pressed only after the cancel, so J must not reach the slot, which keeps its D.
    t.in().pressKey(KeyCode::J);
    t.w.step();
    EXPECT_EQ(m.findAxisBinding("Steer").negative->primary()->text(), "D");
    EXPECT_EQ(m.keyCapture().state(), KeyCapture::State::Idle);
    t.in().releaseKey(KeyCode::J);
    t.w.step();
}
