#pragma once
#include <deque>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"

// The full-screen cover over a change of what the screen shows. Beside an image and an animator
// whose state "Anim" covers the screen, raises the event "doAction" when it is covered and "end"
// when it is clear again. The image is enabled exactly while a transition runs.
class ScreenTransition : public engine::Cloneable<ScreenTransition>, public engine::AnimationEventReceiver {
public:
    static inline ScreenTransition* instance = nullptr;
    const char* typeName() const override { return "ScreenTransition"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/ScreenTransition";

    // Covers the screen and runs the action once it is covered. Asked for while a transition runs,
    // it waits its turn and plays once the running one has cleared (a fast travel that was paid for
    // must still happen).
    void startTransition(std::function<void()> action);
    // The action behind the game's transition (queued behind a running one), or at once when there
    // is none. True: the action will run.
    static bool runCovered(std::function<void()> action);
    // Transitions waiting for the running one to end.
    size_t queued() const { return queue_.size(); }
    bool isRunning() const;

    // Animation events.
    void doAction() { runNow_ = true; }
    void end();
    void onAnimationEvent(const engine::AnimationEvent& e) override;

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void play(std::function<void()> action);
    std::function<void()> action_;
    std::deque<std::function<void()>> queue_;
    bool runNow_ = false;
};
