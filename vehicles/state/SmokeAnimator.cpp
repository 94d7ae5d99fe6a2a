/*
 * Looks up the controller, store and animator once at start, then copies smoke and engine state
 * into the animator each frame.
 */
#include "vehicles/state/SmokeAnimator.h"

#include "core/persistence/ObjectStateStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "vehicles/state/StateFlagSwitch.h"
#include "vehicles/unit/SimpleVehicleController.h"

void SmokeAnimator::start() {
    engine_ = getComponentInParent<SimpleVehicleController>(true);
    store_ = StateFlagSwitch::findStore(*this);
    animator_ = getComponent<engine::Animator>();
}

void SmokeAnimator::update() {
    engine::Animator* a = animator_.get();
    ObjectStateStore* s = store_.get();
    // Without a store neither parameter is written, not even the engine's.
    if (!a || !s) return;
    a->setFloat("Blend", s->getFloat("Smoke", 0.0f));
    SimpleVehicleController* e = engine_.get();
    // No controller counts as an engine that is off.
    a->setBool("On", e && e->isOn);
}
