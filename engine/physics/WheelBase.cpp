/*
 * Holds what wheels share: registration with the physics world, spin, the last ground contact and
 * sub-step settings. A wheel casts for ground with castGround, and touchGround records the result
 * both for the solver, in a Contact, and for game code, in hit_. finish then turns the spin into a
 * visible angle.
 */
#include "engine/physics/WheelBase.h"

#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// A copy starts with no spin and no contact.
WheelBase::WheelBase(const WheelBase& other)
    : Behaviour(other),
      substepThreshold_(other.substepThreshold_),
      stepsBelow_(other.stepsBelow_),
      stepsAbove_(other.stepsAbove_) {}

WheelBase::~WheelBase() = default;

void WheelBase::onEnable() { PhysicsWorld::get().addWheel(this); }

void WheelBase::onDisable() {
    if (world_) world_->removeWheel(this);
    // A disabled wheel must not go on reporting old ground or spin.
    grounded_ = false;
    omega_ = 0.0f;
}

void WheelBase::onTransformParentChanged() {
    if (world_) world_->structureChanged();
}

// The wrap keeps the angle small, so precision does not fade over long drives; reverse spin gives
// negative angles.
void WheelBase::finish(float dt) { spinAngle_ = std::fmod(spinAngle_ + omega_ * dt * Mathf::Rad2Deg, 360.0f); }

bool WheelBase::wantsWake() {
    float now[3];
    inputs(now[0], now[1], now[2]);
    bool changed = now[0] != lastInputs_[0] || now[1] != lastInputs_[1] || now[2] != lastInputs_[2];
    // Remembering the inputs makes a change count once; a non-zero first input asks for waking on
    // every call.
    std::copy(now, now + 3, lastInputs_);
    return changed || now[0] != 0.0f;
}

void WheelBase::bodyChanged() {
    if (world_) world_->structureChanged();
}

bool WheelBase::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    hit.collider = hitCollider_.get();
    return true;
}

// Radians per second to turns per minute: 10 rad/s is about 95.5.
float WheelBase::rpm() const { return omega_ * 60.0f / (2.0f * Mathf::PI); }

void WheelBase::configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    substepThreshold_ = std::max(0.0f, speedThreshold);
    // At least one sub-step has to run, and 64 caps the cost.
    stepsBelow_ = std::clamp(stepsBelow, 1, 64);
    stepsAbove_ = std::clamp(stepsAbove, 1, 64);
}

void WheelBase::touchGround(Contact& c, const RaycastHit& ground, Vector3 forward, Vector3 fallbackForward,
                            Vector3 up, Vector3 applyAt, float force) {
    Vector3 n = ground.normal;
    Vector3 f = Vector3::projectOnPlane(forward, n).normalized();
    // A forward direction along the normal projects to almost nothing, so the fallback is used;
    // 0.5 separates a zero vector from a unit one.
    if (f.sqrMagnitude() < 0.5f) f = Vector3::projectOnPlane(fallbackForward, n).normalized();
    Vector3 side = Vector3::cross(n, f).normalized();
    grounded_ = true;
    suspensionForce_ = force;
    c.active = true;
    c.point = ground.point;
    c.normal = n;
    c.forward = f;
    c.side = side;
    c.applyAt = applyAt;
    // Only the part of the suspension force along the normal loads the tyre: 1000 N tilted by 60
    // degrees gives 500. Opposed directions give 0.
    c.load = force * std::max(0.0f, Vector3::dot(up, n));
    c.suspensionDir = up;
    c.suspensionForce = force;
    c.groundBody = ground.rigidbody;
    hit_.collider = ground.collider;
    hitCollider_ = ground.collider;
    hit_.point = ground.point;
    hit_.normal = n;
    hit_.forwardDir = f;
    hit_.sidewaysDir = side;
    hit_.force = force;
}

bool WheelBase::castGround(Vector3 origin, Vector3 direction, float length, int32_t layerMask, RaycastHit& hit) const {
    if (!world_) return false;
    return world_->rayClosest(origin, direction, length, layerMask, QueryTriggerInteraction::Ignore, hit, body_);
}

}  // namespace engine
