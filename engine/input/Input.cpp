/*
 * Static read access to the input state of the current InputSystem, plus the search for whichever
 * input is active. Queries look the system up without creating it and fall back to an idle state,
 * so they report nothing pressed when there is none. Joystick numbers from 1 are mapped here to
 * array slots from 0, and out-of-range arguments give false, zero or an empty value. Only vibrate
 * and rumble pass a request on to the system.
 */
#include "engine/input/Input.h"

#include <cmath>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

const InputSystem::State& state() {
    static const InputSystem::State idle;
    InputSystem* s = InputSystem::find();
    return s ? s->state() : idle;
}

bool keyBit(const std::bitset<kKeyCodeCount>& bits, KeyCode k) {
    auto i = static_cast<size_t>(k);
    // Index 0 is KeyCode::None and never counts as pressed; a negative code turns into a huge
    // size_t and fails the upper bound.
    return i > 0 && i < kKeyCodeCount && bits[i];
}

// Takes a number from 1 and returns null for a free slot as well as for a bad number, so callers
// need one check.
const InputSystem::JoystickState* joystick(int j) {
    if (j < 1 || j > kMaxJoysticks) return nullptr;
    const auto& js = state().joysticks[j - 1];
    return js.connected ? &js : nullptr;
}

// Joystick 0 asks each connected one in turn and is true as soon as one passes the test.
template <class F>
bool anyJoystick(int j, int button, F&& test) {
    if (button < 0 || button >= kJoystickButtons) return false;
    if (j == 0) {
        for (int k = 1; k <= kMaxJoysticks; ++k)
            if (auto* js = joystick(k); js && test(*js, static_cast<size_t>(button))) return true;
        return false;
    }
    auto* js = joystick(j);
    return js && test(*js, static_cast<size_t>(button));
}

}  // namespace

bool Input::getKey(KeyCode key) { return keyBit(state().held, key); }
bool Input::getKeyDown(KeyCode key) { return keyBit(state().down, key); }
bool Input::getKeyUp(KeyCode key) { return keyBit(state().up, key); }
bool Input::anyKey() { return state().held.any(); }
bool Input::anyKeyDown() { return state().down.any(); }
const std::string& Input::inputString() { return state().inputString; }

// The range is checked before the button is turned into a key code, so a bad number cannot alias
// another key.
bool Input::getMouseButton(int b) { return b >= 0 && b < kMouseButtonCount && getKey(KeyCodes::mouseButton(b)); }
bool Input::getMouseButtonDown(int b) { return b >= 0 && b < kMouseButtonCount && getKeyDown(KeyCodes::mouseButton(b)); }
bool Input::getMouseButtonUp(int b) { return b >= 0 && b < kMouseButtonCount && getKeyUp(KeyCodes::mouseButton(b)); }
Vector2 Input::mousePosition() { return state().mousePosition; }
Vector2 Input::mouseDelta() { return state().mouseDelta; }
Vector2 Input::mouseScrollDelta() { return state().scrollDelta; }

float Input::getAxisRaw(std::string_view name) {
    // A movement of 30 pixels reads 30 * 0.1 = 3.
    if (name == "Mouse X") return state().mouseDelta.x * mouseAxisScale;
    if (name == "Mouse Y") return state().mouseDelta.y * mouseAxisScale;
    if (name == "Mouse ScrollWheel") return state().scrollDelta.y * mouseAxisScale;
    static std::mutex m;
    static std::set<std::string, std::less<>> told;
    std::lock_guard lock(m);
    // The set outlives the call and emplace reports whether the name is new, so a misspelt axis
    // polled each frame logs one line. The lock is taken after the known names have returned.
    if (told.emplace(name).second) Log::warning("Input axis '", name, "' is not known");
    return 0.0f;
}

int Input::touchCount() { return static_cast<int>(state().touches.size()); }
Touch Input::getTouch(int index) {
    const auto& t = state().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return state().touches; }
bool Input::touchSupported() { return state().touchSupported; }
Vector3 Input::acceleration() { return state().acceleration; }

std::vector<std::string> Input::getJoystickNames() {
    std::vector<std::string> names;
    const auto& js = state().joysticks;
    // With slots 0 and 2 connected, last is 2 and the result has three entries, the middle one
    // empty, so entry i belongs to joystick i + 1.
    int last = -1;
    for (int i = 0; i < kMaxJoysticks; ++i)
        if (js[i].connected) last = i;
    for (int i = 0; i <= last; ++i) names.push_back(js[i].connected ? js[i].name : std::string());
    return names;
}

bool Input::isJoystickConnected(int j) { return joystick(j) != nullptr; }

float Input::getJoystickAxis(int j, int axis) {
    if (axis < 0 || axis >= kJoystickAxes) return 0.0f;
    if (j != 0) {
        auto* js = joystick(j);
        return js ? js->axes[axis] : 0.0f;
    }
    float best = 0.0f;
    // Compares magnitudes but keeps the sign: -0.8 beats 0.5. On a tie the lower joystick number
    // stays.
    for (int k = 1; k <= kMaxJoysticks; ++k)
        if (auto* js = joystick(k); js && std::fabs(js->axes[axis]) > std::fabs(best)) best = js->axes[axis];
    return best;
}

bool Input::getJoystickButton(int j, int b) {
    return anyJoystick(j, b, [](const auto& js, size_t i) { return js.held[i]; });
}
bool Input::getJoystickButtonDown(int j, int b) {
    return anyJoystick(j, b, [](const auto& js, size_t i) { return js.down[i]; });
}
bool Input::getJoystickButtonUp(int j, int b) {
    return anyJoystick(j, b, [](const auto& js, size_t i) { return js.up[i]; });
}

ActiveInput Input::activeInput(float axisThreshold) {
    const auto& s = state();
    ActiveInput a;
    for (int j = 1; j <= kMaxJoysticks; ++j) {
        auto* js = joystick(j);
        if (!js) continue;
        for (int k = 0; k < kJoystickAxes; ++k) {
            // Measured from rest, so a trigger resting at -1 gives 0 when untouched and 1 when it
            // reads 0. The reported value is still the raw reading.
            float d = js->axes[k] - js->rest[k];
            if (std::fabs(d) > axisThreshold) {
                a.kind = ActiveInput::Kind::JoystickAxis;
                a.joystick = j;
                a.index = k;
                a.direction = d > 0.0f ? 1 : -1;
                a.value = js->axes[k];
                return a;
            }
        }
    }
    // A separate pass, so that an axis on a later joystick still comes before a button on an
    // earlier one.
    for (int j = 1; j <= kMaxJoysticks; ++j) {
        auto* js = joystick(j);
        if (!js) continue;
        for (int b = 0; b < kJoystickButtons; ++b)
            if (js->held[static_cast<size_t>(b)]) {
                a.kind = ActiveInput::Kind::JoystickButton;
                a.joystick = j;
                a.index = b;
                a.key = KeyCodes::joystickButton(j, b);
                a.value = 1.0f;
                return a;
            }
    }
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (getMouseButton(b)) {
            a.kind = ActiveInput::Kind::MouseButton;
            a.index = b;
            a.key = KeyCodes::mouseButton(b);
            a.value = 1.0f;
            return a;
        }
    if (s.scrollDelta.y != 0.0f) {
        a.kind = ActiveInput::Kind::MouseWheel;
        a.direction = s.scrollDelta.y > 0.0f ? 1 : -1;
        a.value = s.scrollDelta.y;
        return a;
    }
    // Fresh presses are searched before held keys, so a modifier held since earlier does not hide
    // the key just pressed.
    for (const auto* bits : {&s.down, &s.held})
        for (size_t i = 1; i < kKeyCodeCount; ++i) {
            auto k = static_cast<KeyCode>(i);
            if ((*bits)[i] && KeyCodes::isKeyboard(k)) {
                a.kind = ActiveInput::Kind::Key;
                a.key = k;
                a.value = 1.0f;
                return a;
            }
        }
    return a;
}

void Input::vibrate() {
    if (auto* s = InputSystem::find()) s->vibrate();
}

bool Input::rumble(int j, float low, float high, float seconds) {
    auto* s = InputSystem::find();
    return s && s->rumble(j, low, high, seconds);
}

}  // namespace engine
