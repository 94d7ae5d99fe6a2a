/*
 * Plays a cover animation over the screen and runs the caller's action partway through it. The
 * image's enabled state doubles as the running flag: a request that finds it set waits in a
 * first-in, first-out queue. Animation events drive the rest: "doAction" raises a flag that update
 * consumes, and "end" hides the image and starts the request at the front of the queue.
 */
#include "ui/ScreenTransition.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

using engine::Log;

bool ScreenTransition::runCovered(std::function<void()> action) {
    ScreenTransition* t = instance;
    if (!t) {
        if (action) action();
        return true;
    }
    t->startTransition(std::move(action));
    return true;
}

void ScreenTransition::startTransition(std::function<void()> action) {
    Log::info("Start Transition");
    auto* image = getComponent<engine::Image>();
    if (!image) {
        Log::error("The screen transition has no image");
        return;
    }
    if (image->enabled()) {
        queue_.push_back(std::move(action));
        return;
    }
    play(std::move(action));
}

void ScreenTransition::play(std::function<void()> action) {
    action_ = std::move(action);
    if (auto* anim = getComponent<engine::Animator>()) anim->play("Anim", 0, 0.0f);
    if (auto* image = getComponent<engine::Image>()) image->setEnabled(true);
}

bool ScreenTransition::isRunning() const {
    auto* image = getComponent<engine::Image>();
    return image && image->enabled();
}

void ScreenTransition::end() {
    if (auto* image = getComponent<engine::Image>()) image->setEnabled(false);
    if (queue_.empty()) return;
    // Moved out before the pop, which destroys the front element.
    std::function<void()> next = std::move(queue_.front());
    queue_.pop_front();
    play(std::move(next));
}

void ScreenTransition::onAnimationEvent(const engine::AnimationEvent& e) {
    if (e.functionName == "doAction") doAction();
    else if (e.functionName == "end") end();
}

void ScreenTransition::awake() {
    instance = this;
    if (auto* image = getComponent<engine::Image>()) image->setEnabled(false);
}

void ScreenTransition::update() {
    if (!runNow_) return;
    // Lowered before the action runs, so that an action that throws is not repeated on the
    // following update.
    runNow_ = false;
    if (!action_) return;
    try {
        action_();
    } catch (const std::exception& e) {
        Log::error("Transition action failed: ", e.what());
    } catch (...) {
        Log::error("Transition action failed: unknown exception");
    }
}

void ScreenTransition::onDestroy() {
    // A later instance may have taken the pointer over in awake; it must stay registered when an
    // older one goes.
    if (instance == this) instance = nullptr;
}
