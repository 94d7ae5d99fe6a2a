#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

// The short countdown that covers the screen before an interstitial advert: it plays its opening
// animation, counts `duration` seconds of real time and runs its end action, which shows the advert;
// the advert manager hides it when the advert closes. Frame thread only.
class AdCountdownScreen : public engine::Cloneable<AdCountdownScreen> {
public:
    static inline AdCountdownScreen* instance = nullptr;
    const char* typeName() const override { return "AdCountdownScreen"; }
    static constexpr const char* templatePath = "UI/AdCountdown";

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Text> timeText;
    int duration = 3;
    // A countdown or its advert is under way.
    bool isShow = false;

    void show(std::function<void()> endAction);
    void hide();

    void awake() override;
    void onDestroy() override;

private:
    engine::Coroutine countdownRoutine(std::function<void()> endAction);
    void showNumber(int n);
};
