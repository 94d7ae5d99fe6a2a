/*
 * Turns a door by its action or by a polled bool, both through toggleDoor, which flips isOpen even
 * without an animator.
 */
#include "vehicles/parts/AnimatedDoor.h"

#include "core/persistence/ObjectStateStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

void AnimatedDoor::start() { store_ = getComponentInParent<ObjectStateStore>(); }

void AnimatedDoor::update() {
    ObjectStateStore* s = store_.get();
    if (!s || state.empty()) return;
    if (s->getBool(state, false) != isOpen) toggleDoor();
}

void AnimatedDoor::onInteract(std::string_view action, int) {
    if (action == "door") toggleDoor();
}

void AnimatedDoor::toggleDoor() {
    if (engine::Animator* a = animator.get()) {
        engine::AnimatorStateInfo info = a->getCurrentAnimatorStateInfo(0);
        float t = engine::Mathf::clamp(info.normalizedTime, 0.0f, 1.0f);
        // Reversed at 0.3 of "Open", "Close" begins at 0.7; the clamp keeps a time past 1 from
        // making this negative.
        a->play(isOpen ? "Close" : "Open", 0, info.isName("Start") ? 0.0f : 1.0f - t);
    }
    isOpen = !isOpen;
}
