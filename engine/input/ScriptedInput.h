#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class InputSystem;

// Drives the input state from code, through the same queue as the window's events: every change
// shows from the next frame on. Used by tests and by the game's end-to-end runs.
//   w.input().pressKey(KeyCode::A); w.step();   // getKeyDown(A) in this frame
class ScriptedInput {
public:
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    // Press now and release in the next frame: down in one frame, up in the next.
    void tapKey(KeyCode key);
    void typeText(const std::string& text);

    // Pixels, origin at the bottom left; the movement counts as mouse delta.
    void moveMouse(Vector2 position);
    void moveMouseBy(Vector2 delta);
    void pressMouseButton(int button);
    void releaseMouseButton(int button);
    void scroll(Vector2 steps);

    // `finger` is the script's own id for the finger; the touch gets its fingerId as a device would.
    void beginTouch(std::int64_t finger, Vector2 position);
    void moveTouch(std::int64_t finger, Vector2 position);
    void endTouch(std::int64_t finger);
    void cancelTouch(std::int64_t finger);
    void setTouchSupported(bool supported);

    // Joystick numbers from 1; connect returns the number given, 0 when all 11 are taken.
    int connectJoystick(const std::string& name = "Scripted joystick");
    void disconnectJoystick(int joystick);
    void setJoystickAxis(int joystick, int axis, float value);
    void pressJoystickButton(int joystick, int button);
    void releaseJoystickButton(int joystick, int button);

    void setAcceleration(Vector3 g);

    // What the game asked of vibration.
    int vibrationCount() const;
    std::vector<std::string> rumbleLog() const;

private:
    InputSystem& system() const;
};

}  // namespace engine
