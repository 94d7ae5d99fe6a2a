/*
 * Eases the stored value in physics steps and turns the needle to match each frame.
 */
#include "vehicles/state/StateGaugeNeedle.h"

#include <cmath>

#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

void StateGaugeNeedle::start() {
    StateFlagSwitch::start();
    // Every angle is applied to this rest pose, so turns do not add up over frames.
    rest_ = transform()->localRotation();
    smoothed = min;
}

void StateGaugeNeedle::fixedUpdate() {
    ObjectStateStore* s = store_.get();
    float value = s ? s->getFloat(state, min) : min;
    // A single NaN would otherwise stay in the smoothed value for good.
    if (!std::isfinite(value)) return;
    smoothed += (value - smoothed) / 10.0f;
}

float StateGaugeNeedle::angleFor(float value) const {
    // An empty range rests the needle at its lowest mark.
    float span = max - min;
    // Also works with max below min: from 100 to 0, value 25 gives 0.75.
    float share = span != 0.0f ? engine::Mathf::clamp01((value - min) / span) : 0.0f;
    return rotationMin + share * (rotationMax - rotationMin);
}

void StateGaugeNeedle::update() {
    engine::Transform* t = transform();
    t->setLocalRotation(rest_ * engine::Quaternion::angleAxis(angleFor(smoothed), up));
}
