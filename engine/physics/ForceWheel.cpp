/*
 * Simulates a ray-cast wheel on a spring. prepare() measures the spring by casting towards the
 * ground, turns its compression into a load and fills the contact with tyre data; finish() then
 * runs the base step and poses the visual. travel_, the distance from spring top to wheel centre,
 * links the two: prepare() sets it and getWorldPose() reads it.
 */
#include "engine/physics/ForceWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void ForceWheel::setParent(GameObject* bodyObject) {
    parent_ = bodyObject;
    bodyChanged();
}

GameObject* ForceWheel::bodySearchStart() const { return parent_ ? parent_.get() : gameObject(); }

bool ForceWheel::prepare(float dt, Contact& c) {
    c = {};
    grounded_ = false;
    suspensionForce_ = 0.0f;
    float len = std::isfinite(springLength) ? springLength : 0.0f;
    // Written as !(x > 0) so that NaN fails too. A wheel that cannot run stops spinning and hangs
    // at full spring length.
    if (!(mass > 0.0f) || !(radius > 0.0f) || !std::isfinite(mass) || !std::isfinite(radius) || !attachedRigidbody()) {
        omega_ = 0.0f;
        travel_ = len;
        return false;
    }
    Transform* t = transform();
    Quaternion rot = t->rotation();
    Vector3 up = rot * Vector3::up();
    Vector3 top = t->position();
    Quaternion steer = Quaternion::angleAxis(std::isfinite(steerAngle) ? steerAngle : 0.0f, up);
    Vector3 forward = steer * (rot * Vector3::forward());

    c.tyre.radius = radius;
    // Solid disc, half m r squared: 20 kg at 0.5 m gives 2.5 kg m².
    c.tyre.inertia = 0.5f * mass * radius * radius;
    c.tyre.motorTorque = std::isfinite(motorTorque) ? motorTorque : 0.0f;
    c.tyre.brakeTorque = std::isfinite(brakeTorque) ? std::max(0.0f, brakeTorque) : 0.0f;
    c.tyre.dampingRate = 0.25f;
    c.tyre.forward = &forwardFriction.curve;
    c.tyre.sideways = &sideFriction.curve;
    c.tyre.forwardGrip = std::max(0.0f, forwardFriction.forceCoefficient);
    c.tyre.sideGrip = std::max(0.0f, sideFriction.forceCoefficient);

    // A lifted wheel (negative length) hangs above the top and never reaches the ground.
    RaycastHit ground;
    int32_t mask = world()->collisionMaskOf(gameObject()->layer()) & ~scanIgnoreLayers;
    // The ray starts at the spring top, so it must cover the spring and the radius. With radius
    // 0.5, a springLength of -0.6 gives -0.1 and no cast.
    bool hit = len + radius > 0.0f && castGround(top, -up, len + radius, mask, ground);
    if (hit && !singleRay) {
        // A second and third ray half a radius ahead and behind catch kerbs the centre ray misses.
        for (float sign : {1.0f, -1.0f}) {
            RaycastHit extra;
            Vector3 o = top + forward * (sign * radius * 0.5f);
            float reach = len + radius * 0.866f;
            // Half a radius off centre the wheel's rim lies 0.866 radius below the axle, since
            // sqrt(1 - 0.25) = 0.866. Both sides compare axle travel, and the winning distance is
            // rewritten as if the centre ray had measured it, so the code below needs one formula.
            if (castGround(o, -up, reach, mask, extra) && extra.distance - radius * 0.866f < ground.distance - radius)
                ground = extra, ground.distance = extra.distance - radius * 0.866f + radius;
        }
    }
    if (!hit) {
        travel_ = len;
        lastCompression_ = 0.0f;
        return true;
    }
    float travel = std::clamp(ground.distance - radius, 0.0f, std::max(0.0f, len));
    float compression = len - travel;
    // A negative lastCompression_ means there is no earlier sample, so the first step has no
    // damping. The airborne branch stores 0 instead, so a landing is damped from full extension.
    float rate = lastCompression_ < 0.0f || dt <= 0.0f ? 0.0f : (compression - lastCompression_) / dt;
    lastCompression_ = compression;
    travel_ = travel;
    float g = world()->gravity().magnitude();
    float ratio = len > 0.0f ? compression / len : 1.0f;
    // At half compression the spring term is zero and only the weight share remains: length 0.3,
    // radius 0.5 and ground at 0.65 give travel 0.15 and ratio 0.5. Full compression adds
    // maxSpringForce, full extension subtracts it. In rebound the rate is negative, so damping
    // lowers the force.
    float force = sprungMass_ * g + maxSpringForce * (ratio - 0.5f) * 2.0f +
                  (rate > 0.0f ? damperBump : damperRebound) * rate;
    // The ground can push but not pull, so a negative sum becomes zero.
    force = std::isfinite(force) ? std::max(0.0f, force) : 0.0f;
    touchGround(c, ground, forward, rot * Vector3::forward(), up, top - up * (travel + radius), force);
    return true;
}

void ForceWheel::finish(float dt) {
    WheelBase::finish(dt);
    if (Transform* v = visual_.get()) {
        Vector3 p;
        Quaternion q;
        getWorldPose(p, q);
        v->setPositionAndRotation(p, q);
    }
}

void ForceWheel::getWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    if (!t) return;
    Quaternion rot = t->rotation();
    position = t->position() - (rot * Vector3::up()) * travel_;
    Quaternion steer = Quaternion::angleAxis(std::isfinite(steerAngle) ? steerAngle : 0.0f, Vector3::up());
    // Applied right to left: spin about the axle first, then steer, then the object's rotation, so
    // that the axle turns with the steering.
    rotation = rot * steer * Quaternion::angleAxis(spinAngle_, Vector3::right());
}

}  // namespace engine
