// The touch controls. Each layout carries one view switch per input group, so that only the controls
// of the chosen device type show: steering by arrow keys, tilt or a wheel; pedals as keys or a
// throttle lever; the camera by mouse (nothing on screen) or a touch pad behind everything else.
#include "content/input/InputContent.h"
#include "content/input/UiParts.h"
#include "core/tutorial/TutorialHighlight.h"
#include "core/input/OnScreenControls.h"
#include "core/input/SteeringWheelControl.h"
#include "core/input/TiltAxisFeeder.h"
#include "core/input/TouchDragArea.h"
#include "core/input/TouchJoystick.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "ui/InputKeyButton.h"
#include "ui/InputTypeViewSwitch.h"
#include "core/text/Localization.h"

using engine::Color;
using engine::Vector2;

namespace {

// Dark, see-through faces under light labels: readable over a bright sky or sand by day and over
// the dark by night.
const Color kKeyFace{0.06f, 0.07f, 0.09f, 0.55f};
const Color kPadFace{0.06f, 0.07f, 0.09f, 0.3f};
const Color kKnob{1, 1, 1, 0.55f};
const Color kLabel{1, 1, 1, 0.9f};

// Bottom-left, bottom-right, top-right and top-centre corners of the screen.
const Vector2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kTopRight{1, 1}, kTop{0.5f, 1};

// Position and anchor go together: a control set in from the right or the top needs a negative x
// or y, as in {-30, -20} for the top right.
engine::Image* face(engine::Transform* parent, const std::string& name, Color color, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
    engine::Image* img = engine::UIFactory::createImage(parent, name, color, size);
    uiparts::place(img->rectTransform(), anchor, pos, size);
    return img;
}

// A key that drives `input` (a button, or an axis half in hold mode), known to the tutorial by name.
InputKeyButton* key(engine::Transform* parent, const std::string& name, const std::string& text,
                    const std::string& input, bool tap, Vector2 anchor, Vector2 pos, Vector2 size = {110, 70},
                    const std::string& tutorialTrigger = "") {
    engine::Image* img = face(parent, name, kKeyFace, anchor, pos, size);
    engine::Text* t = uiparts::label(img->transform(), "Label", text, 18, size, kLabel);
    t->alignment = engine::TextAnchor::MiddleCenter;
    // The label fills the key whatever its size, and the centred alignment keeps the text in the
    // middle.
    t->rectTransform()->stretchToParent();
    auto* k = img->gameObject()->addComponent<InputKeyButton>();
    // A tap key acts as one click; with false the input lasts as long as the finger stays down,
    // which pedals, steering and horn need.
    k->click = tap;
    // A plain name such as "Door" is a button, while a trailing sign picks one half of an axis, so
    // "Steer+" and "Steer-" are two keys on one axis.
    k->key = input;
    k->tutorialTrigger = tutorialTrigger;
    img->gameObject()->addComponent<TutorialHighlight>();
    return k;
}

// Sets up the look and the directions only; the caller still has to name the axes the stick
// drives.
TouchJoystick* stick(engine::Transform* parent, const std::string& name, JoystickAxes axes, Vector2 anchor, Vector2 pos,
                     Vector2 size) {
    engine::Image* base = face(parent, name, kPadFace, anchor, pos, size);
    engine::Image* knob = engine::UIFactory::createImage(base->transform(), "Knob", kKnob, {100, 100});
    // The base carries the joystick component, so a touch that starts on the knob has to pass
    // through to it.
    knob->raycastTarget = false;
    auto* j = base->gameObject()->addComponent<TouchJoystick>();
    j->joystick = knob->rectTransform();
    j->type = axes;
    base->gameObject()->addComponent<TutorialHighlight>();
    return j;
}

// The camera's touch pad, stretched behind the other controls.
engine::GameObject* cameraPad(engine::Transform* parent) {
    // The image is fully clear and is there to catch touches. It has to be made before the other
    // controls of its layout: later siblings lie on top and get the touch first, whereas a pad
    // made last would cover them and take their presses.
    engine::Image* img = engine::UIFactory::createImage(parent, "CameraPad", {0, 0, 0, 0});
    img->rectTransform()->stretchToParent();
    auto* pad = img->gameObject()->addComponent<TouchDragArea>();
    pad->setAxes("CameraHorizontal", "CameraVertical", "CameraZoom");
    pad->tutorialTrigger = "CameraPadDrag";
    return img->gameObject();
}

// The place in the list stands for the group's device type, so the order must match the order of
// the types. A null entry holds the place of a type with nothing on screen. A layout carries one
// such component for each group it switches.
void viewSwitch(engine::GameObject* layout, const char* group, std::vector<engine::GameObject*> views) {
    auto* s = layout->addComponent<InputTypeViewSwitch>();
    s->groupName = group;
    for (engine::GameObject* v : views) s->view.emplace_back(v);
}

// Both layouts start switched off; OnScreenControls holds them and decides which one shows.
engine::RectTransform* layoutNode(engine::Transform* parent, const char* name) {
    engine::RectTransform* rt = engine::UIFactory::createNode(parent, name);
    rt->stretchToParent();
    rt->gameObject()->setActive(false);
    return rt;
}

// Looks the text up while the template is built, so the labels keep the language of that moment.
std::string text(const char* key) { return Localization::translate(key); }

engine::GameObject* vehicleLayout(engine::Transform* parent) {
    engine::RectTransform* layout = layoutNode(parent, "VehicleInput");
    engine::Transform* t = layout->transform();
    engine::GameObject* pad = cameraPad(t);

    engine::RectTransform* arrows = engine::UIFactory::createNode(t, "SteerArrows");
    arrows->stretchToParent();
    // Steer+ means left here, and the tilt and the wheel below follow the same sign. The keys
    // start at 30 and 200 and are 150 wide, which leaves 20 between them.
    key(arrows->transform(), "SteerLeft", "<", "Steer+", false, kBottomLeft, {30, 30}, {150, 150});
    key(arrows->transform(), "SteerRight", ">", "Steer-", false, kBottomLeft, {200, 30}, {150, 150});

    // Shows nothing, but needs a node of its own so that the view switch can turn the feeder off
    // while another way of steering is chosen.
    engine::RectTransform* tilt = engine::UIFactory::createNode(t, "SteerTilt");
    auto* feeder = tilt->gameObject()->addComponent<TiltAxisFeeder>();
    // Tilting to the right (positive x) steers right.
    feeder->XPAxis = "Steer-";
    feeder->XNAxis = "Steer+";

    // The clear 300 square takes the touches and stays still, while the 260 wheel inside it is the
    // part that turns.
    engine::Image* wheelArea = face(t, "SteeringWheel", {0, 0, 0, 0}, kBottomLeft, {20, 20}, {300, 300});
    engine::Image* wheel = engine::UIFactory::createImage(wheelArea->transform(), "Wheel", kKeyFace, {260, 260});
    wheel->raycastTarget = false;
    engine::Image* spoke = engine::UIFactory::createImage(wheel->transform(), "Spoke", kKnob, {30, 120});
    spoke->raycastTarget = false;
    // Moved up by half its height of 120, the spoke runs from the wheel's centre to 120 above it,
    // within the radius of 130. As a child of the wheel it turns with it and makes the angle
    // visible.
    spoke->rectTransform()->setAnchoredPosition({0, 60});
    auto* control = wheelArea->gameObject()->addComponent<SteeringWheelControl>();
    control->steeringWheel = wheel->rectTransform();
    // Counter-clockwise (a positive angle) turns left.
    control->XPAxis = "Steer+";
    control->XNAxis = "Steer-";
    control->tutorialTrigger = "SteeringWheelDrag";
    wheelArea->gameObject()->addComponent<TutorialHighlight>();
    // Arrow keys, tilt, wheel: the order of the steering types.
    viewSwitch(layout->gameObject(), "Steering", {arrows->gameObject(), tilt->gameObject(), wheelArea->gameObject()});

    engine::RectTransform* pedals = engine::UIFactory::createNode(t, "Pedals");
    pedals->stretchToParent();
    key(pedals->transform(), "Brake", text("input_brake"), "Brake+", false, kBottomRight, {-200, 30}, {150, 150},
        "BrakeHold");
    key(pedals->transform(), "Accelerate", text("input_accelerate"), "Thrust+", false, kBottomRight, {-30, 30},
        {150, 190}, "AccelerateHold");
    // One lever stands in for both pedals: up from the middle drives Thrust+, down drives Brake+,
    // so the two are never pressed together.
    TouchJoystick* lever = stick(t, "ThrottleLever", JoystickAxes::Y, kBottomRight, {-40, 30}, {130, 320});
    lever->YPAxis = "Thrust+";
    lever->YNAxis = "Brake+";
    lever->tutorialTrigger = "ThrottleLeverDrag";
    // The lever is a sibling of the pedals node and not a child, so that either can show while the
    // other is off.
    viewSwitch(layout->gameObject(), "Pedals", {pedals->gameObject(), lever->gameObject()});

    // Keys along the top, and the gears, hand brake and horn above the pedals.
    struct Key {
        const char* name;
        const char* label;
        bool tap;
    };
    const Key top[] = {{"Door", "input_door", true},           {"Camera", "input_camera", true},
                       {"StartEngine", "input_start_engine", true}, {"Light", "input_light", true},
                       {"LeftArrowLight", "input_left_indicator", true}, {"Emergency", "input_emergency", true},
                       {"RightArrowLight", "input_right_indicator", true}, {"CruiseControl", "input_cruise_control", true}};
    // Centres eight keys at a step of 118 (110 wide, gap 8): the first is at -472 + 59 = -413 and
    // the last at -413 + 7 * 118 = 413. Another key in the list needs a new start value to keep
    // the row centred.
    float x = -4.0f * 118.0f + 59.0f;
    for (const Key& k : top) {
        // The name serves twice, as the node's name and as the input the key drives, so renaming
        // an entry changes what it does.
        key(t, k.name, text(k.label), k.name, k.tap, kTop, {x, -20}, {110, 60});
        x += 118.0f;
    }
    const Key side[] = {{"GearUp", "input_gear_up", true},     {"GearDown", "input_gear_down", true},
                        {"GearReverse", "input_gear_reverse", true}, {"HandBrake", "input_hand_brake", false},
                        {"Horn", "input_horn", false}};
    // Goes down from the top right in steps of 68 (60 high, gap 8): -110, -178, -246, -314, -382.
    // The start leaves room for the row along the top, which ends at 20 + 60 = 80.
    float y = -110.0f;
    for (const Key& k : side) {
        key(t, k.name, text(k.label), k.name, k.tap, kTopRight, {-30, y}, {130, 60});
        y -= 68.0f;
    }
    // The mouse comes first and has no view, so the pad shows only for the second type.
    viewSwitch(layout->gameObject(), "Camera", {nullptr, pad});
    return layout->gameObject();
}

engine::GameObject* playerLayout(engine::Transform* parent) {
    engine::RectTransform* layout = layoutNode(parent, "PlayerInput");
    engine::Transform* t = layout->transform();
    engine::GameObject* pad = cameraPad(t);
    TouchJoystick* walk = stick(t, "WalkStick", JoystickAxes::XY, kBottomLeft, {40, 40}, {260, 260});
    // Whole axes are named here, one for each direction of the stick, unlike the lever above,
    // which names the halves of its single direction separately.
    walk->setAxes("Horizontal", "Vertical");
    walk->tutorialTrigger = "WalkStickDrag";
    key(t, "Door", text("input_door"), "Door", true, kBottomRight, {-30, 40}, {150, 110});
    // Held and not tapped, so that the press lasts as long as the finger and can be used for
    // dragging or holding.
    key(t, "Click", text("input_click"), "Click", false, kBottomRight, {-200, 40}, {150, 110});
    key(t, "Camera", text("input_camera"), "Camera", true, kTopRight, {-30, -20}, {130, 60});
    viewSwitch(layout->gameObject(), "Camera", {nullptr, pad});
    return layout->gameObject();
}

}  // namespace

// The root stays a bare holder: each layout is a full-size child with its own view switches, so
// walking and driving controls can be swapped by turning one child on and the other off.
engine::GameObject* buildOnScreenControlsTemplate() {
    engine::RectTransform* root = uiparts::templateRoot("OnScreenControls");
    auto* controls = root->gameObject()->addComponent<OnScreenControls>();
    controls->playerInputView = playerLayout(root->transform());
    controls->vehicleInputView = vehicleLayout(root->transform());
    return root->gameObject();
}
