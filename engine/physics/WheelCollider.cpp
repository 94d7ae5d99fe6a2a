/*
 * Turns the length of one downward ray per step into a spring and damper force, and fills the
 * contact that the base class solves the tyre from. The pose is rebuilt later from the travel
 * stored in that step and the base's spin angle, so it shows the wheel as the last step left it.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

bool WheelCollider::prepare(float dt, Contact& c) {
    c = {};
    grounded_ = false;
    suspensionForce_ = 0.0f;
    Transform* t = transform();
    float d = std::max(0.0f, std::isfinite(suspensionDistance) ? suspensionDistance : 0.0f);
    // The comparisons are negated so that NaN fails them too and disables the wheel.
    if (!(mass > 0.0f) || !(radius > 0.0f) || !std::isfinite(mass) || !std::isfinite(radius) || !attachedRigidbody()) {
        omega_ = 0.0f;
        travel_ = d;
        return false;
    }
    Quaternion rot = t->rotation();
    Vector3 up = rot * Vector3::up();
    Vector3 top = t->position() + rot * center;
    Quaternion steer = Quaternion::angleAxis(std::isfinite(steerAngle) ? steerAngle : 0.0f, up);
    Vector3 forward = steer * (rot * Vector3::forward());

    c.tyre.radius = radius;
    c.tyre.inertia = 0.5f * mass * radius * radius;
    c.tyre.motorTorque = std::isfinite(motorTorque) ? motorTorque : 0.0f;
    c.tyre.brakeTorque = std::isfinite(brakeTorque) ? std::max(0.0f, brakeTorque) : 0.0f;
    c.tyre.dampingRate = std::max(0.0f, wheelDampingRate);
    c.tyre.forward = &forwardFriction;
    c.tyre.sideways = &sidewaysFriction;

    RaycastHit ground;
    int32_t mask = world()->collisionMaskOf(gameObject()->layer());
    // The ray reaches the tyre's lowest point at full extension. On a miss the wheel hangs fully
    // out, and the zero compression makes the next landing's damper rate start from there.
    if (!castGround(top, -up, d + radius, mask, ground)) {
        travel_ = d;
        lastCompression_ = 0.0f;
        return true;
    }
    float travel = std::clamp(ground.distance - radius, 0.0f, d);
    float compression = d - travel;
    // A negative last compression means no step has run yet, so there is no rate to damp.
    float rate = lastCompression_ < 0.0f || dt <= 0.0f ? 0.0f : (compression - lastCompression_) / dt;
    lastCompression_ = compression;
    travel_ = travel;
    // Rests at the target position under the sprung weight.
    float g = world()->gravity().magnitude();
    float target = Mathf::clamp01(suspensionSpring.targetPosition) * d;
    // With the default spring and distance the target is 0.15 m: there the spring term is zero and
    // the force is the sprung weight, and each further centimetre adds 350 N. The clamp below lets
    // the suspension push but never pull.
    float force = sprungMass_ * g + suspensionSpring.spring * (compression - target) + suspensionSpring.damper * rate;
    force = std::isfinite(force) ? std::max(0.0f, force) : 0.0f;
    touchGround(c, ground, forward, rot * Vector3::forward(), up, top - up * (travel + radius) + up * forceAppPointDistance, force);
    return true;
}

void WheelCollider::getWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    if (!t) return;
    Quaternion rot = t->rotation();
    Vector3 up = rot * Vector3::up();
    float travel = travel_ >= 0.0f ? travel_ : std::max(0.0f, suspensionDistance);
    position = t->position() + rot * center - up * travel;
    Quaternion steer = Quaternion::angleAxis(std::isfinite(steerAngle) ? steerAngle : 0.0f, Vector3::up());
    // Read right to left: spin about the axle first, then steer, then the object's rotation, so
    // the axle turns with the steering.
    rotation = rot * steer * Quaternion::angleAxis(spinAngle_, Vector3::right());
}

}  // namespace engine
