/*
 * Keeps the list of registered animators and advances them by the scaled or unscaled frame time,
 * as their update mode asks. Animators add themselves when enabled and remove themselves when
 * disabled or destroyed.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

AnimationSystem* AnimationSystem::find() {
    // Null without a current runtime, which lets animators be destroyed after it has gone.
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->findSystem<AnimationSystem>() : nullptr;
}

AnimationSystem& AnimationSystem::get() { return Runtime::current().system<AnimationSystem>(); }

void AnimationSystem::add(Animator* a) {
    // A second entry would advance the animator twice per frame.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::remove(Animator* a) { std::erase(animators_, a); }

void AnimationSystem::afterUpdate() {
    // Events may enable, disable or destroy animators: walk a copy and skip the gone.
    std::vector<Ref<Animator>> list(animators_.begin(), animators_.end());
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    for (auto& r : list) {
        Animator* a = r.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
}

}  // namespace engine
