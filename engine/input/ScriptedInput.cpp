/*
 * Turns script calls into InputEvents and hands them to the shared InputSystem. Keys, mouse
 * buttons, text, touches, axes and acceleration are posted to its queue, so they take effect in
 * the order they were called. Connecting joysticks and overriding touch support call the system
 * directly instead. Scripts count joysticks from 1 while the system counts slots from 0, and the
 * conversion happens here.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
InputEvent make(InputEvent::Type t) { return InputEvent::of(t); }
}  // namespace

// Looked up on every call, so a ScriptedInput holds no state and no pointer that could go stale.
InputSystem& ScriptedInput::system() const { return InputSystem::get(); }

void ScriptedInput::pressKey(KeyCode key) {
    auto e = make(InputEvent::Type::KeyDown);
    e.key = key;
    system().post(e);
}

void ScriptedInput::releaseKey(KeyCode key) {
    auto e = make(InputEvent::Type::KeyUp);
    e.key = key;
    system().post(e);
}

// The order matters: KeyDown has to be queued ahead of its KeyUp.
void ScriptedInput::tapKey(KeyCode key) {
    pressKey(key);
    releaseKey(key);  // waits a frame: a press is always held for one frame
}

void ScriptedInput::typeText(const std::string& text) {
    auto e = make(InputEvent::Type::Text);
    e.text = text;
    system().post(e);
}

void ScriptedInput::moveMouse(Vector2 position) {
    auto e = make(InputEvent::Type::MouseMove);
    e.vector = position;
    e.value = 1.0f;
    system().post(e);
}

void ScriptedInput::moveMouseBy(Vector2 delta) {
    auto e = make(InputEvent::Type::MouseMoveBy);
    e.vector = delta;
    system().post(e);
}

// Mouse buttons travel as key events: button 2 becomes 323 + 2 = 325, Mouse2. The range check
// matters because 7 would give 330, which is JoystickButton0.
void ScriptedInput::pressMouseButton(int button) {
    if (button >= 0 && button < kMouseButtonCount) pressKey(KeyCodes::mouseButton(button));
}

void ScriptedInput::releaseMouseButton(int button) {
    if (button >= 0 && button < kMouseButtonCount) releaseKey(KeyCodes::mouseButton(button));
}

void ScriptedInput::scroll(Vector2 steps) {
    auto e = make(InputEvent::Type::MouseWheel);
    e.vector = steps;
    system().post(e);
}

// The finger id is what ties the later move, end or cancel to this touch, so a script must pass
// the same one each time.
void ScriptedInput::beginTouch(std::int64_t finger, Vector2 position) {
    auto e = make(InputEvent::Type::TouchBegin);
    e.finger = finger;
    e.vector = position;
    system().post(e);
}

void ScriptedInput::moveTouch(std::int64_t finger, Vector2 position) {
    auto e = make(InputEvent::Type::TouchMove);
    e.finger = finger;
    e.vector = position;
    system().post(e);
}

void ScriptedInput::endTouch(std::int64_t finger) {
    auto e = make(InputEvent::Type::TouchEnd);
    e.finger = finger;
    system().post(e);
}

void ScriptedInput::cancelTouch(std::int64_t finger) {
    auto e = make(InputEvent::Type::TouchCancel);
    e.finger = finger;
    system().post(e);
}

void ScriptedInput::setTouchSupported(bool supported) { system().setTouchSupportedOverride(supported ? 1 : 0); }

// Slot 0 is reported as joystick 1, and a slot of -1 comes out as 0.
int ScriptedInput::connectJoystick(const std::string& name) { return system().connectJoystick(name) + 1; }

void ScriptedInput::disconnectJoystick(int joystick) { system().disconnectJoystick(joystick - 1); }

void ScriptedInput::setJoystickAxis(int joystick, int axis, float value) {
    auto e = make(InputEvent::Type::JoystickAxis);
    e.slot = joystick - 1;
    e.index = axis;
    e.value = value;
    system().post(e);
}

// Sends slot and button index rather than a KeyCode, because joysticks 9 to 11 have no key codes
// of their own.
void ScriptedInput::pressJoystickButton(int joystick, int button) {
    auto e = make(InputEvent::Type::JoystickButtonDown);
    e.slot = joystick - 1;
    e.index = button;
    system().post(e);
}

void ScriptedInput::releaseJoystickButton(int joystick, int button) {
    auto e = make(InputEvent::Type::JoystickButtonUp);
    e.slot = joystick - 1;
    e.index = button;
    system().post(e);
}

void ScriptedInput::setAcceleration(Vector3 g) {
    auto e = make(InputEvent::Type::Acceleration);
    e.vector3 = g;
    system().post(e);
}

int ScriptedInput::vibrationCount() const { return system().vibrationCount(); }

// Builds a new list on each call, in the order rumbleCalls() gives.
std::vector<std::string> ScriptedInput::rumbleLog() const {
    std::vector<std::string> out;
    for (const auto& r : system().rumbleCalls())
        out.push_back(Log::concat("joystick ", r.joystick, " low ", r.low, " high ", r.high, " for ", r.seconds, " s"));
    return out;
}

}  // namespace engine
