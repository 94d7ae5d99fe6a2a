#pragma once
#include <cstdint>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// One change of an input device, from the window's native events or from a script. Applied in order
// at the start of the next frame.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        Text,
        MouseMove,     // absolute position (vector)
        MouseMoveBy,   // relative movement only (vector)
        MouseWheel,    // steps (vector)
        TouchBegin,    // finger, position
        TouchMove,
        TouchEnd,
        TouchCancel,
        JoystickConnect,     // slot, text = name
        JoystickDisconnect,  // slot
        JoystickAxis,        // slot, index, value
        JoystickButtonDown,  // slot, index
        JoystickButtonUp,
        Acceleration,        // vector3
        ReleaseAll,          // the window lost focus: every held key and button goes up
    };
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    int slot = 0;       // joystick slot (0..10)
    int index = 0;      // axis or button
    float value = 0.0f;
    std::int64_t finger = 0;
    Vector2 vector;
    Vector3 vector3;
    std::string text;

    static InputEvent of(Type t) {
        InputEvent e;
        e.type = t;
        return e;
    }
};

}  // namespace engine
