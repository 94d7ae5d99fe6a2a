/*
 * Turns finger events on a screen key into virtual axis values, sent as 1 or 0 through the input
 * manager. `click` chooses which handlers act: the click handler in tap mode, down, up and exit in
 * hold mode. Without an input manager nothing is sent, but the hold is still timed.
 */
#include "ui/InputKeyButton.h"

#include "core/tutorial/TutorialHost.h"
#include "core/input/ControlPointer.h"
#include "core/input/InputManager.h"
#include "engine/core/Time.h"

void InputKeyButton::send(float value) {
    if (InputManager* m = InputManager::instance) m->setAxisValue(key, value);
}

void InputKeyButton::onPointerClick(engine::PointerEventData& e) {
    if (!click || !controlpointer::isFinger(e)) return;
    InputManager* m = InputManager::instance;
    send(m && m->getButton(key) ? 0.0f : 1.0f);
}

void InputKeyButton::onPointerDown(engine::PointerEventData& e) {
    if (click || !controlpointer::isFinger(e)) return;
    held_ = true;
    send(1.0f);
}

void InputKeyButton::onPointerUp(engine::PointerEventData& e) {
    if (click || !controlpointer::isFinger(e)) return;
    held_ = false;
    send(0.0f);
}

void InputKeyButton::onPointerExit(engine::PointerEventData& e) {
    // Sliding off lets the key go; the press itself (and the tutorial's timer) lasts until release.
    if (!click && controlpointer::isFinger(e)) send(0.0f);
}

void InputKeyButton::onEnable() { send(0.0f); }

void InputKeyButton::onDisable() {
    // A hidden key hears no release.
    held_ = false;
    // Otherwise the input would stay at 1 after the key is hidden in mid-press.
    send(0.0f);
}

// Time adds up only while held, and the next update after release resets it. Exactly 2 seconds is
// not yet enough to notify.
void InputKeyButton::update() {
    if (!held_) {
        heldTime_ = 0.0f;
        return;
    }
    heldTime_ += engine::Time::deltaTime();
    if (heldTime_ > tutorialSeconds) TutorialHost::notify(tutorialTrigger);
}

void InputKeyButton::lateUpdate() {
    // Ends a tap in the frame it was made, after the updates of that frame could read the 1.
    if (click) send(0.0f);
}
