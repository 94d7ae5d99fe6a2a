/*
 * Looks up the angle for the stored int state and turns the part towards it a little each frame,
 * relative to the rotation it had at start.
 */
#include "vehicles/state/StateRotator.h"

#include <algorithm>
#include <cmath>

#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "vehicles/state/StateFlagSwitch.h"

void StateRotator::start() {
    store_ = StateFlagSwitch::findStore(*this);
    rest_ = transform()->localRotation();
    table_.clear();
    // When a value is listed twice, the later entry wins.
    for (const StateRotation& r : rotations) table_[r.value] = r.angle;
    auto zero = table_.find(0);
    currentAngle = zero != table_.end() ? zero->second : 0.0f;
}

void StateRotator::update() {
    ObjectStateStore* s = store_.get();
    if (!s || state.empty()) return;
    auto it = table_.find(s->getInt(state, 0));
    if (it == table_.end()) return;
    float d = it->second - currentAngle;
    float step = (d > 0.0f ? 1.0f : d < 0.0f ? -1.0f : 0.0f) * speed * engine::Time::deltaTime();
    // Clamping to the remaining difference prevents overshoot: 3 degrees left and a step of 4.5
    // turns just 3.
    currentAngle += std::clamp(step, -std::fabs(d), std::fabs(d));
    transform()->setLocalRotation(rest_ * engine::Quaternion::angleAxis(currentAngle, dir));
}
