#include "ui/AnimatedOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/anim/Animator.h"

void AnimatedOverlay::play() {
    engine::Animator* a = anim.get();
    if (!a) return;
    // Through the empty state, so a save during the animation starts it again from the beginning.
    a->play("Empty", 0, 0.0f);
    a->play("Anim", 0, 0.0f);
}

void AnimatedOverlay::awake() {
    instance = this;
}

void AnimatedOverlay::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
}
