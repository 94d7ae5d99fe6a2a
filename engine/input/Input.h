#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame. `fingerId` stays the same while the finger is down; ids are
// small numbers reused after the finger lifts. Positions are pixels with the origin at the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    float deltaTime = 0.0f; // seconds since the previous frame
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// The first input that is pressed or pushed past a threshold right now, for capturing a key binding.
struct ActiveInput {
    enum class Kind { None, Key, MouseButton, MouseWheel, JoystickButton, JoystickAxis };
    Kind kind = Kind::None;
    KeyCode key = KeyCode::None;  // Key, MouseButton, and JoystickButton of joysticks 1..8
    int joystick = 0;             // 1..11 for joystick inputs
    int index = -1;               // mouse button, joystick button or joystick axis number (from 0)
    int direction = 0;            // +1 / -1 for axes and the wheel
    float value = 0.0f;
    explicit operator bool() const { return kind != Kind::None; }
};

// Keyboard, mouse, touch, joysticks and device motion as they stand in this frame. The state advances
// once per frame before any update, so "down" and "up" are true in exactly one frame. A key pressed
// and released between two frames reads down in one frame and up in the next.
// Joystick numbers start at 1 (0 means any joystick); axis and button numbers start at 0.
class Input {
public:
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    // Characters typed in this frame; a backspace reads '\b', Return and Enter read '\n'.
    static const std::string& inputString();

    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vector2 mousePosition();
    // Mouse movement in pixels in this frame (y up).
    static Vector2 mouseDelta();
    // Wheel steps in this frame (y: away from the player is positive).
    static Vector2 mouseScrollDelta();
    // The engine's mouse axes: "Mouse X", "Mouse Y" (movement × mouseAxisScale) and "Mouse ScrollWheel"
    // (steps × mouseAxisScale). Other names read 0 and are logged once.
    static float getAxisRaw(std::string_view name);
    static constexpr float mouseAxisScale = 0.1f;

    static int touchCount();
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    // Device acceleration in g; zero on machines without a sensor.
    static Vector3 acceleration();

    // One entry per joystick slot up to the highest one in use; empty names for free slots.
    static std::vector<std::string> getJoystickNames();
    static bool isJoystickConnected(int joystick);
    // -1..1 (triggers 0..1). Joystick 0: the value of largest magnitude among all joysticks.
    static float getJoystickAxis(int joystick, int axis);
    static bool getJoystickButton(int joystick, int button);
    static bool getJoystickButtonDown(int joystick, int button);
    static bool getJoystickButtonUp(int joystick, int button);

    // Joystick axes past `axisThreshold` from rest, then joystick buttons, mouse buttons, the wheel,
    // then keyboard keys (a key that went down in this frame before one held longer).
    static ActiveInput activeInput(float axisThreshold = 0.5f);

    // A short buzz of every joystick that can rumble (the device vibration of a phone).
    static void vibrate();
    // Rumbles one joystick (1..11) with motor strengths 0..1; false when it cannot.
    static bool rumble(int joystick, float lowFrequency, float highFrequency, float seconds);
};

}  // namespace engine
