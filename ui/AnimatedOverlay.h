#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

// An overlay that plays its animation "Anim" from the start on request: the save indicator. While
// it lives the profile's save pass plays it.
class AnimatedOverlay : public engine::Cloneable<AnimatedOverlay> {
public:
    static inline AnimatedOverlay* instance = nullptr;
    const char* typeName() const override { return "AnimatedOverlay"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/SaveIndicator";

    // Its animator: a state "Empty" that shows nothing (the default) and the state "Anim".
    engine::Ref<engine::Animator> anim;

    void play();

    void awake() override;
    void onDestroy() override;
};
