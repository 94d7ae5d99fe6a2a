/*
 * Poses the wheel afresh each frame from its rest pose and the stored steering value.
 */
#include "vehicles/state/SteeringWheelVisual.h"

#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "vehicles/state/StateFlagSwitch.h"

void SteeringWheelVisual::start() {
    store_ = StateFlagSwitch::findStore(*this);
    restPosition_ = transform()->localPosition();
    restRotation_ = transform()->localRotation();
}

void SteeringWheelVisual::update() {
    ObjectStateStore* s = store_.get();
    if (!s) return;
    steer = s->getFloat("Steer", 0.0f);
    engine::Transform* t = transform();
    // Back to rest first, because rotateAround adds to the current pose and the angle would
    // otherwise pile up frame after frame.
    t->setLocalPositionAndRotation(restPosition_, restRotation_);
    // A steer of 0.5 gives -225 degrees.
    float angle = steer * kDegreesPerSteer;
    if (engine::GameObject* a = axis.get()) t->rotateAround(a->transform()->position(), a->transform()->forward(), angle);
    else t->setLocalRotation(restRotation_ * engine::Quaternion::angleAxis(angle, engine::Vector3::forward()));
}
