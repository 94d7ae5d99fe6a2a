/*
 * Applies the offset only when it has changed, always adding it to the centre read in start, so
 * successive offsets replace each other instead of piling up.
 */
#include "vehicles/unit/CenterOfMassAdjuster.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

void CenterOfMassAdjuster::start() {
    body = getComponent<engine::Rigidbody>();
    if (engine::Rigidbody* rb = body.get()) baseCenterOfMass = rb->centerOfMass();
}

void CenterOfMassAdjuster::update() {
    if (centerOfMassOffset.equalsExactly(appliedOffset)) return;
    if (engine::Rigidbody* rb = body.get()) rb->setCenterOfMass(baseCenterOfMass + centerOfMassOffset);
    appliedOffset = centerOfMassOffset;
}
