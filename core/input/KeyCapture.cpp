/*
 * Runs the capture as a small state machine that moves on by at most one state per poll. begin
 * stores the slot, poll waits for a frame without input and then takes the first source it sees. A
 * finished or cancelled capture records its frame number, which isAssigning compares with the
 * current one.
 */
#include "core/input/KeyCapture.h"

#include "core/input/InputManager.h"
#include "engine/core/Time.h"

void KeyCapture::begin(const Input& input, bool secondary) {
    input_ = input;
    secondary_ = secondary;
    state_ = State::WaitingForRelease;
}

void KeyCapture::cancel() {
    // Cancelling while idle must not touch endFrame_, or isAssigning would report true for a frame
    // in which no capture ended.
    if (state_ == State::Idle) return;
    state_ = State::Idle;
    endFrame_ = engine::Time::frameCount();
}

bool KeyCapture::isCapturing(const Input& input, bool secondary) const {
    // The direction counts only for axes, where both halves share one key and differ in isPositive
    // alone.
    return isCapturing() && secondary_ == secondary && input_.key == input.key && input_.isAxis == input.isAxis &&
           (!input.isAxis || input_.isPositive == input.isPositive);
}

bool KeyCapture::isAssigning() const { return isCapturing() || endFrame_ == engine::Time::frameCount(); }

bool KeyCapture::poll(InputManager& manager) {
    if (state_ == State::Idle) return false;
    SourcePtr pressed = manager.keyMap().pressedSource();
    if (state_ == State::WaitingForRelease) {
        if (!pressed) state_ = State::Listening;
        return false;
    }
    if (!pressed) return false;
    // Escape and the mouse clear the slot: the mouse is what the player uses to move around the menu.
    bool clears = pressed->kind() == InputSource::Kind::Mouse ||
                  (pressed->kind() == InputSource::Kind::Key &&
                   static_cast<const KeySource&>(*pressed).keyCode() == engine::KeyCode::Escape);
    if (clears) pressed = InputSource::none();
    // The slot is copied and the state reset before the calls below, so a `captured` listener can
    // begin the next capture without this call overwriting it.
    Input input = input_;
    bool secondary = secondary_;
    state_ = State::Idle;
    endFrame_ = engine::Time::frameCount();
    manager.captureKey(input, secondary, std::move(pressed));
    captured.invoke(input, secondary);
    return true;
}
