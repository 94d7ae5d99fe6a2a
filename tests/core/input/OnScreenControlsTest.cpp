#include <gtest/gtest.h>

#include <cmath>

#include "content/input/InputContent.h"
#include "core/input/OnScreenControls.h"
#include "core/input/SteeringWheelControl.h"
#include "core/input/TiltAxisFeeder.h"
#include "core/input/TouchDragArea.h"
#include "core/input/TouchJoystick.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "tests/ui/ControlTestSupport.h"
#include "ui/InputTypeViewSwitch.h"

using engine::Vector2;

namespace {

constexpr float kEps = 1e-4f;

class OnScreenControlsTest : public ::testing::Test, public test::ControlWorld {
protected:
    engine::ScriptedInput& in() { return t.in(); }

    test::RecordingTutorial* tutorial() {
        if (!tutorial_) tutorial_ = t.w.create("Tutorial")->addComponent<test::RecordingTutorial>();
        return tutorial_;
    }

    TouchDragArea* pad() {
        engine::Image* img = engine::UIFactory::createImage(canvas->transform(), "Pad", {0, 0, 0, 0});
        img->rectTransform()->stretchToParent();
        auto* p = img->gameObject()->addComponent<TouchDragArea>();
        p->setAxes("PadX", "PadY", "PadZ");
        p->tutorialTrigger = "PadDrag";
        return p;
    }

    // A stick of 200 x 200 (radius 100) centred on the screen, its knob 60 x 60.
    TouchJoystick* joystick(JoystickAxes axes) {
        engine::Image* base = engine::UIFactory::createImage(canvas->transform(), "Stick", {1, 1, 1, 0.2f}, {200, 200});
        engine::Image* knob = engine::UIFactory::createImage(base->transform(), "Knob", {1, 1, 1, 1}, {60, 60});
        knob->raycastTarget = false;
        auto* j = base->gameObject()->addComponent<TouchJoystick>();
        j->joystick = knob->rectTransform();
        j->type = axes;
        j->setAxes("StickX", "StickY");
        j->tutorialTrigger = "StickDrag";
        return j;
    }

    std::vector<float> halves(const char* axis) {
        std::string a(axis);
        return {virtualValue(a + "X+"), virtualValue(a + "X-"), virtualValue(a + "Y+"), virtualValue(a + "Y-")};
    }

    // Presses the mouse at `from` and moves it to `to` in `steps` frames, keeping the button down.
    void mouseDragTo(Vector2 from, Vector2 to, int steps = 4) {
        in().moveMouse(from);
        step();
        in().pressMouseButton(0);
        step();
        for (int i = 1; i <= steps; ++i) {
            in().moveMouse(from + (to - from) * (float(i) / float(steps)));
            step();
        }
    }

    test::RecordingTutorial* tutorial_ = nullptr;
};

TEST_F(OnScreenControlsTest, TouchPadDragsPinchesScrollsAndClicks) {
    TouchDragArea* p = pad();
    int clicks = 0;
    p->OnClick.addListener([&] { ++clicks; });
    auto* probe = t.w.create("Probe")->addComponent<test::AxisProbe>();
    probe->name = "PadZ-";
    test::RecordingTutorial* tut = tutorial();
    step();

    // One finger: past the drag threshold, then 10 pixels right in one frame.
    in().beginTouch(1, {400, 300});
    step();
    in().moveTouch(1, {415, 300});
    step();
    EXPECT_EQ(p->dragCount(), 1);
    in().moveTouch(1, {425, 300});
    step();
    EXPECT_NEAR(virtualValue("PadX+"), 0.3f, kEps);
    EXPECT_EQ(virtualValue("PadX-"), 0.0f);
    step();  // resting
    EXPECT_EQ(virtualValue("PadX+"), 0.0f);

    // A second finger: no zoom in the frame its drag starts, then spreading by 20 pixels.
    in().beginTouch(2, {600, 300});
    step();
    in().moveTouch(2, {620, 300});
    step();
    EXPECT_EQ(p->dragCount(), 2);
    EXPECT_EQ(virtualValue("PadZ+"), 0.0f);
    EXPECT_EQ(virtualValue("PadX+"), 0.0f) << "two fingers do not pan";
    in().moveTouch(2, {640, 300});
    step();
    EXPECT_NEAR(virtualValue("PadZ+"), 20 * 0.03f * 0.05f, kEps);
    // A third finger counts for nothing.
    in().beginTouch(3, {900, 500});
    step();
    in().moveTouch(3, {960, 500});
    step();
    EXPECT_EQ(p->dragCount(), 3);
    EXPECT_EQ(virtualValue("PadZ+"), 0.0f);
    EXPECT_EQ(virtualValue("PadZ-"), 0.0f);
    for (int f : {1, 2, 3}) in().endTouch(f);
    step(2);
    EXPECT_EQ(p->dragCount(), 0);

    // The mouse is a finger too; its tap clicks, its drag does not.
    ui.clickAt({300, 200});
    EXPECT_EQ(clicks, 1);
    int before = clicks;
    mouseDragTo({300, 200}, {340, 200}, 2);
    EXPECT_GT(virtualValue("PadX+"), 0.0f);
    in().releaseMouseButton(0);
    step(2);
    EXPECT_EQ(clicks, before);
    EXPECT_EQ(virtualValue("PadX+"), 0.0f);

    // A wheel step down zooms out for the frame it arrives in only.
    probe->seen.clear();
    in().scroll({0, -1});
    step(3);
    EXPECT_NEAR(*std::max_element(probe->seen.begin(), probe->seen.end()), 0.03f, kEps);
    EXPECT_EQ(probe->last(), 0.0f);
    EXPECT_EQ(virtualValue("PadZ-"), 0.0f);

    // Past 500 pixels of single-finger movement the tutorial hears of it, on every later drag frame.
    EXPECT_EQ(tut->count("PadDrag"), 0);
    mouseDragTo({100, 100}, {700, 100}, 6);
    EXPECT_GE(tut->count("PadDrag"), 1);
    in().releaseMouseButton(0);
    step();
}

TEST_F(OnScreenControlsTest, PadLetsGoOfDragsItCanNoLongerHear) {
    TouchDragArea* p = pad();
    step();
    in().beginTouch(1, {400, 300});
    step();
    in().moveTouch(1, {440, 300});
    step();
    EXPECT_GT(virtualValue("PadX+"), 0.0f);
    // Hidden mid-drag: it hears no end of the drag, so it drops it and its values.
    p->gameObject()->setActive(false);
    EXPECT_EQ(virtualValue("PadX+"), 0.0f);
    in().endTouch(1);
    step(2);
    p->gameObject()->setActive(true);
    step(2);
    EXPECT_EQ(p->dragCount(), 0);
    EXPECT_EQ(virtualValue("PadX+"), 0.0f);
}

TEST_F(OnScreenControlsTest, JoystickFollowsThePointerWithinItsRadius) {
    TouchJoystick* j = joystick(JoystickAxes::XY);
    test::RecordingTutorial* tut = tutorial();
    step();
    EXPECT_FLOAT_EQ(j->radius(), 100.0f);
    const Vector2 c{640, 360};

    // Half its radius straight down.
    mouseDragTo(c, c + Vector2(0, -50));
    auto v = halves("Stick");
    EXPECT_NEAR(v[3], 0.5f, kEps);
    EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
    in().releaseMouseButton(0);
    step();
    EXPECT_EQ(halves("Stick"), (std::vector<float>{0, 0, 0, 0}));
    engine::Vector3 knob = j->joystick->transform()->localPosition();
    EXPECT_NEAR(knob.x, 0.0f, kEps);
    EXPECT_NEAR(knob.y, 0.0f, kEps);

    // Beyond the radius the knob stops at it, direction kept.
    mouseDragTo(c, c + Vector2(300, 400));
    v = halves("Stick");
    EXPECT_NEAR(v[0], 0.6f, kEps);
    EXPECT_NEAR(v[2], 0.8f, kEps);
    EXPECT_GE(tut->count("StickDrag"), 1) << "dragged more than 200 pixels";
    in().releaseMouseButton(0);
    step();

    // A finger works the same; a stick hidden while held lets go.
    in().beginTouch(4, c);
    step();
    in().moveTouch(4, c + Vector2(-80, 0));
    step();
    EXPECT_NEAR(virtualValue("StickX-"), 0.8f, kEps);
    j->gameObject()->setActive(false);
    EXPECT_EQ(virtualValue("StickX-"), 0.0f);
    in().endTouch(4);
    step();
}

TEST_F(OnScreenControlsTest, OneAxisStickIsALever) {
    TouchJoystick* j = joystick(JoystickAxes::X);
    step();
    // Diagonally to twice its radius: full right, nothing up or down, the knob on the line.
    mouseDragTo({640, 360}, {840, 560});
    auto v = halves("Stick");
    EXPECT_NEAR(v[0], 1.0f, kEps);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_EQ(v[3], 0.0f);
    engine::Vector3 knob = j->joystick->transform()->localPosition();
    EXPECT_NEAR(knob.x, 100.0f, kEps);
    EXPECT_NEAR(knob.y, 0.0f, kEps);
    in().releaseMouseButton(0);
    step();
    EXPECT_EQ(virtualValue("StickX+"), 0.0f);
}

TEST_F(OnScreenControlsTest, SteeringWheelTurnsUpToOneAndAQuarterTurns) {
    engine::Image* area = engine::UIFactory::createImage(canvas->transform(), "WheelArea", {0, 0, 0, 0}, {300, 300});
    engine::Image* wheel = engine::UIFactory::createImage(area->transform(), "Wheel", {1, 1, 1, 1}, {260, 260});
    auto* control = area->gameObject()->addComponent<SteeringWheelControl>();
    control->steeringWheel = wheel->rectTransform();
    control->XPAxis = "Steer-";
    control->XNAxis = "Steer+";
    control->tutorialTrigger = "WheelDrag";
    test::RecordingTutorial* tut = tutorial();
    step();

    // Round the centre clockwise in 20 degree steps, two and a half turns and some.
    const Vector2 c{640, 360};
    auto at = [&](float deg) {
        float r = deg * engine::Mathf::Deg2Rad;
        return c + Vector2(std::cos(r), std::sin(r)) * 100.0f;
    };
    in().moveMouse(at(0));
    step();
    in().pressMouseButton(0);
    step();
    float deg = 0;
    for (int i = 0; i < 50; ++i) {
        deg -= 20;
        in().moveMouse(at(deg));
        step();
    }
    EXPECT_FLOAT_EQ(control->angle(), -450.0f);
    EXPECT_FLOAT_EQ(virtualValue("Steer+"), 1.0f);
    EXPECT_FLOAT_EQ(virtualValue("Steer-"), 0.0f);
    EXPECT_GE(tut->count("WheelDrag"), 1);
    // A quarter turn back counter-clockwise.
    for (int i = 0; i < 9; ++i) {
        deg += 10;
        in().moveMouse(at(deg));
        step();
    }
    EXPECT_NEAR(control->angle(), -360.0f, 0.01f);
    EXPECT_NEAR(virtualValue("Steer+"), 0.8f, kEps);
    EXPECT_NE(wheel->transform()->localRotation().eulerAngles().z, 0.0f);
    in().releaseMouseButton(0);
    step();
    EXPECT_EQ(control->angle(), 0.0f);
    EXPECT_EQ(virtualValue("Steer+"), 0.0f);
    EXPECT_NEAR(wheel->transform()->localRotation().eulerAngles().z, 0.0f, kEps);
}

TEST_F(OnScreenControlsTest, TiltReadsZeroOnADesktopAndTheSensorOnADevice) {
    auto* feeder = t.w.create("Tilt")->addComponent<TiltAxisFeeder>();
    feeder->XPAxis = "TiltX+";
    feeder->XNAxis = "TiltX-";
    feeder->YPAxis = "TiltY+";
    feeder->YNAxis = "TiltY-";
    step(2);
    EXPECT_EQ(halves("Tilt"), (std::vector<float>{0, 0, 0, 0}));
    in().setAcceleration({0.2f, -0.5f, 0});
    step(2);
    auto v = halves("Tilt");
    EXPECT_NEAR(v[0], 0.2f, kEps);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_NEAR(v[3], 0.5f, kEps);
    // Hidden (another steering type chosen), it leaves no tilt behind.
    feeder->gameObject()->setActive(false);
    EXPECT_EQ(halves("Tilt"), (std::vector<float>{0, 0, 0, 0}));
    in().setAcceleration({0, 0, 0});
    step();
}

// The built-in layouts, shown as the vehicle and the player will show them.
class BuiltInControlsTest : public OnScreenControlsTest {
protected:
    void SetUp() override {
        registerInputContent();
        OnScreenControls::show(OnScreenControls::Layout::Vehicle);
        step();
    }
    void TearDown() override { OnScreenControls::hide(); }
    static std::string vehicle(const std::string& part) { return "OnScreenControlsCanvas/OnScreenControls/VehicleInput/" + part; }
    void holdMouseOn(const std::string& path) {
        engine::GameObject* go = test::UiDriver::find(path);
        ASSERT_NE(go, nullptr) << path;
        in().moveMouse(test::UiDriver::screenCentre(go));
        step();
        in().pressMouseButton(0);
        step();
    }
    void release() {
        in().releaseMouseButton(0);
        step();
    }
};

TEST_F(BuiltInControlsTest, LayoutsSwitchAndFollowTheGroupTypes) {
    OnScreenControls* c = OnScreenControls::instance;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->shown(), OnScreenControls::Layout::Vehicle);
    EXPECT_FALSE(c->playerInputView->activeSelf());
    // The default types: arrow keys, pedal keys, the mouse for the camera (no pad).
    EXPECT_NE(test::UiDriver::find(vehicle("SteerArrows/SteerRight")), nullptr);
    EXPECT_EQ(test::UiDriver::find(vehicle("SteeringWheel")), nullptr);
    EXPECT_EQ(test::UiDriver::find(vehicle("SteerTilt")), nullptr);
    EXPECT_NE(test::UiDriver::find(vehicle("Pedals/Accelerate")), nullptr);
    EXPECT_EQ(test::UiDriver::find(vehicle("ThrottleLever")), nullptr);
    EXPECT_EQ(test::UiDriver::find(vehicle("CameraPad")), nullptr);

    t.input->findInputGroup("Steering")->setType(1);
    t.input->findInputGroup("Pedals")->setType(1);
    t.input->findInputGroup("Camera")->setType(1);
    step();
    EXPECT_EQ(test::UiDriver::find(vehicle("SteerArrows")), nullptr);
    EXPECT_NE(test::UiDriver::find(vehicle("SteerTilt")), nullptr);
    EXPECT_NE(test::UiDriver::find(vehicle("ThrottleLever")), nullptr);
    EXPECT_EQ(test::UiDriver::find(vehicle("Pedals")), nullptr);
    EXPECT_NE(test::UiDriver::find(vehicle("CameraPad")), nullptr);

    OnScreenControls::show(OnScreenControls::Layout::Player);
    step();
    EXPECT_EQ(c->shown(), OnScreenControls::Layout::Player);
    EXPECT_NE(test::UiDriver::find("OnScreenControlsCanvas/OnScreenControls/PlayerInput/WalkStick"), nullptr);
    EXPECT_NE(test::UiDriver::find("OnScreenControlsCanvas/OnScreenControls/PlayerInput/CameraPad"), nullptr);
    OnScreenControls::hide();
    step();
    EXPECT_EQ(c->shown(), OnScreenControls::Layout::None);
    EXPECT_EQ(OnScreenControls::instance, c) << "made once";
}

TEST_F(BuiltInControlsTest, ThePlayerSteersAcceleratesAndBrakesWithTheMouse) {
    InputManager& m = *t.input;
    // Arrow keys (the default steering type): holding the right arrow steers right, which is the
    // negative direction of "Steer".
    holdMouseOn(vehicle("SteerArrows/SteerRight"));
    step(60);
    EXPECT_FLOAT_EQ(m.getSteer(), -1.0f);
    release();
    step(60);
    EXPECT_FLOAT_EQ(m.getSteer(), 0.0f);

    // The steering wheel: a quarter turn clockwise steers right by 90 / 450.
    m.findInputGroup("Steering")->setType(2);
    step();
    engine::GameObject* wheel = test::UiDriver::find(vehicle("SteeringWheel"));
    ASSERT_NE(wheel, nullptr);
    Vector2 c = test::UiDriver::screenCentre(wheel);
    in().moveMouse(c + Vector2(0, 100));
    step();
    in().pressMouseButton(0);
    step();
    for (int d = 80; d >= 0; d -= 10) {
        float r = float(d) * engine::Mathf::Deg2Rad;
        in().moveMouse(c + Vector2(std::cos(r), std::sin(r)) * 100.0f);
        step();
    }
    step(60);  // the smoothed steering catches up
    // The first 10 degrees go to starting the drag.
    EXPECT_NEAR(m.getSteer(), -80.0f / 450.0f, 1e-3f);
    release();
    step(60);
    EXPECT_FLOAT_EQ(m.getSteer(), 0.0f);

    // Holding the accelerator, then the brake.
    holdMouseOn(vehicle("Pedals/Accelerate"));
    step(60);
    EXPECT_FLOAT_EQ(m.getThrust(), 1.0f);
    EXPECT_FLOAT_EQ(m.getBrake(), 0.0f);
    release();
    holdMouseOn(vehicle("Pedals/Brake"));
    EXPECT_FLOAT_EQ(m.getBrake(), 1.0f);
    step(60);
    EXPECT_FLOAT_EQ(m.getThrust(), 0.0f);
    release();
    EXPECT_FLOAT_EQ(m.getBrake(), 0.0f);
}

TEST_F(BuiltInControlsTest, TwoFingersSteerAndAccelerateTogether) {
    InputManager& m = *t.input;
    m.findInputGroup("Steering")->setType(2);
    step();
    Vector2 wheel = test::UiDriver::screenCentre(test::UiDriver::find(vehicle("SteeringWheel")));
    Vector2 pedal = test::UiDriver::screenCentre(test::UiDriver::find(vehicle("Pedals/Accelerate")));
    in().beginTouch(1, wheel + Vector2(0, 100));
    in().beginTouch(2, pedal);
    step();
    // Counter-clockwise, a quarter turn: left.
    for (int d = 100; d <= 180; d += 10) {
        float r = float(d) * engine::Mathf::Deg2Rad;
        in().moveTouch(1, wheel + Vector2(std::cos(r), std::sin(r)) * 100.0f);
        step();
    }
    step(60);
    EXPECT_NEAR(m.getSteer(), 80.0f / 450.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m.getThrust(), 1.0f);
    in().endTouch(1);
    in().endTouch(2);
    step(60);
    EXPECT_FLOAT_EQ(m.getSteer(), 0.0f);
    EXPECT_FLOAT_EQ(m.getThrust(), 0.0f);
}

}  // namespace
