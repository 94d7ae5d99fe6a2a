#pragma once
#include "core/input/InputGroup.h"
#include "engine/core/Event.h"

class InputManager;

// Captures the next pressed input for one slot (primary or secondary) of an input, as the key-binding
// rows ask for it. The input manager polls it every frame; a screen only begins or cancels it and
// listens to `captured`.
//
//   idle --begin--> waiting for release --nothing pressed--> listening --input pressed--> idle
//   (cancel from any state returns to idle without a change)
//
// Inputs already held when the capture begins (the click or gamepad button that opened it) are not
// taken: it first waits for a frame in which nothing is pressed. Escape or any mouse input clears the
// slot (the key "None"); anything else is stored as it was pressed, without modifiers, a joystick
// input with its joystick's number.
class KeyCapture {
public:
    enum class State { Idle, WaitingForRelease, Listening };

    void begin(const Input& input, bool secondary);
    void cancel();

    State state() const { return state_; }
    bool isCapturing() const { return state_ != State::Idle; }
    bool isCapturing(const Input& input, bool secondary) const;
    const Input& input() const { return input_; }
    bool secondary() const { return secondary_; }
    // True while capturing and in the frame in which a capture ended, so that the Escape that cleared a
    // slot does not also close a menu.
    bool isAssigning() const;

    // One frame of capture; true when a key was stored in this call.
    bool poll(InputManager& manager);

    // After a key was stored: the input and whether its secondary slot.
    engine::Event<const Input&, bool> captured;

private:
    State state_ = State::Idle;
    Input input_;
    bool secondary_ = false;
    int endFrame_ = -1;
};
