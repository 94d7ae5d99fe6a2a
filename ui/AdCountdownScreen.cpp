/*
 * Runs the countdown as a coroutine: show raises the flag and starts it, then the coroutine
 * activates the screen, waits for the animation, counts down and calls the end action. The screen
 * stays up and the flag stays set until hide is called.
 */
#include "ui/AdCountdownScreen.h"

#include "career/CareerText.h"
#include "core/text/Localization.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void AdCountdownScreen::awake() { instance = this; }

void AdCountdownScreen::onDestroy() {
    // Another screen may have taken over the pointer since, and it must keep it.
    if (instance == this) instance = nullptr;
}

void AdCountdownScreen::show(std::function<void()> endAction) {
    isShow = true;
    startCoroutine(countdownRoutine(std::move(endAction)));
}

void AdCountdownScreen::hide() {
    if (engine::GameObject* s = screen.get()) s->setActive(false);
    isShow = false;
}

void AdCountdownScreen::showNumber(int n) {
    if (engine::Text* t = timeText.get())
        t->setText(CareerText::fill(Localization::translate("advertisement_wait"), {std::to_string(n)}));
}

engine::Coroutine AdCountdownScreen::countdownRoutine(std::function<void()> endAction) {
    co_await engine::nextFrame();
    if (engine::GameObject* s = screen.get()) s->setActive(true);
    showNumber(duration);
    // A missing animator ends the wait at once, so the end action is still reached.
    co_await engine::until([this] {
        engine::Animator* a = anim.get();
        return !a || a->getCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f;
    });
    // A duration of 3 shows 3, 2, 1 for a second each; unscaled time keeps counting while the game
    // is paused.
    for (int n = duration; n >= 1; --n) {
        showNumber(n);
        co_await engine::unscaledSeconds(1.0f);
    }
    if (endAction) endAction();
}
