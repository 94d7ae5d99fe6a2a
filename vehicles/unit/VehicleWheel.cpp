/*
 * Builds a hidden force wheel and a visual pivot when the wheel starts, then feeds the force wheel
 * suspension, torques, steering and grip on each fixed step. Until start() has run, physicsWheel
 * and pivot_ are empty, and the per-step methods do nothing without them. The package moves the
 * pivot, and a twin tyre then overwrites its own pivot's rotation with its partner's in
 * lateUpdate().
 */
#include "vehicles/unit/VehicleWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/ForceWheel.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/unit/VehicleUnit.h"
#include "vehicles/unit/WheelSettings.h"

using namespace engine;

namespace {
// The package's curves in its own units: the coefficient packageGripScale gives the curve's grip.
WheelFrictionCurve packageCurve(WheelFrictionCurve c) {
    // With a scale of 0.15 a curve value of 1.0 becomes about 6.67, and a coefficient of 0.15
    // brings it back to 1.0. Only the force values change, not the slips they belong to.
    float k = 1.0f / VehicleWheel::packageGripScale;
    c.extremumValue *= k;
    c.asymptoteValue *= k;
    return c;
}
}  // namespace

int32_t VehicleWheel::groundScanIgnoredLayers() { return LayerMask::getMask({"Wheel", "Intern"}); }

// The physics wheel and the pivot are left out because they belong to the original's objects; the
// copy makes its own in start().
VehicleWheel::VehicleWheel(const VehicleWheel& other)
    : Cloneable<VehicleWheel, SuspendedWheel>(other), mirrorWheel(other.mirrorWheel) {}

bool VehicleWheel::isGrounded() const { return true; }

void VehicleWheel::start() {
    auto [visible, bodyRot, top] = mount();
    Rigidbody* rb = body.get();

    GameObject* o = GameObject::create(gameObject()->name() + " Physics", transform()->parent());
    o->transform()->setLocalPosition(visible->localPosition() + Vector3(0, top, 0));
    o->transform()->setRotation(bodyRot);
    o->setLayer(LayerMask::nameToLayer("Wheel"));
    o->setActive(false);  // configured before it joins the world
    auto* w = o->addComponent<ForceWheel>();
    w->setParent(rb ? rb->gameObject() : nullptr);
    if (WheelConfig* cfg = wheelConfig.get()) {
        w->mass = cfg->mass;
        w->radius = cfg->radius;
        w->width = cfg->width;
    }
    w->scanIgnoreLayers = groundScanIgnoredLayers();
    // The default damper of 4500 gives 450 in both directions, and the default spring of 35000
    // gives a limit of 7000.
    if (SuspensionLimits* s = suspensionConfig.get()) {
        w->damperBump = 0.1f * s->damper;
        w->damperRebound = 0.1f * s->damper;
        w->maxSpringForce = 0.2f * s->spring;
    }
    w->forwardFriction.curve = packageCurve(w->forwardFriction.curve);
    w->sideFriction.curve = packageCurve(w->sideFriction.curve);
    w->springLength = travel() * currentSuspension;

    // The pivot takes the wheel's position but its parent's rotation, so the modelled turn of the
    // wheel stays in the wheel's own transform beneath it.
    GameObject* p = GameObject::create(visible->gameObject()->name() + " Pivot", visible->parent());
    Quaternion parentRot = visible->parent() ? visible->parent()->rotation() : Quaternion::identity();
    p->transform()->setPositionAndRotation(visible->position(), parentRot);
    visible->setParent(p->transform(), true);
    w->setVisual(p->transform());
    w->singleRay = true;
    // The package's tyres are as stiff as the engine's: solved in as many sub-steps.
    w->configureVehicleSubsteps(16.0f, 16, 8);
    pivot_ = p->transform();
    physicsWheel = w;
    o->setActive(true);
}

void VehicleWheel::fixedUpdate() {
    ForceWheel* w = physicsWheel.get();
    if (!w) return;
    float dt = Time::fixedDeltaTime();
    approachSuspension(suspend ? -0.75f : suspensionFactor, dt);
    w->springLength = travel() * currentSuspension;
    w->motorTorque = motorTorque * VehicleUnit::physicsFactor;
    w->brakeTorque = brakeTorque * VehicleUnit::physicsFactor;
    w->steerAngle = -steerAngle;
    // The sign is dropped: rpm tells how fast the wheel turns, not which way.
    rpm = std::fabs(w->wheelRpm());

    if (mirrorWheel) {
        w->forwardFriction.forceCoefficient = 0.0f;
        w->sideFriction.forceCoefficient = 0.0f;
    } else {
        WheelConfig* cfg = wheelConfig.get();
        WheelFrictionSettings* tyre = cfg ? cfg->tireConfig.get() : nullptr;
        // With friction and ground at 1, grip is 0.15. At 50 km/h, side factors of 1.0 idle and
        // 0.8 at high speed mix to 0.9, so the side coefficient is 0.135. The speed is the body's,
        // so a spinning wheel does not change it.
        float grip = (tyre ? tyre->friction : 1.0f) * groundFriction * packageGripScale;
        Rigidbody* rb = body.get();
        float kmh = rb ? rb->velocity().magnitude() * 3.6f : 0.0f;
        float side = tyre ? Mathf::lerp(tyre->idleFriction, tyre->highSpeedFriction, Mathf::clamp01(kmh / 100.0f)) : 1.0f;
        w->forwardFriction.forceCoefficient = grip;
        w->sideFriction.forceCoefficient = side * grip;
    }

    // Cleared before the ground test, so a wheel that has left the ground does not keep the
    // effects of its last contact.
    stopGroundEffects();
    WheelHit hit;
    if (w->getGroundHit(hit)) applyGroundEffects(hit.collider, hit.point, hit.normal);
}

void VehicleWheel::lateUpdate() {
    VehicleWheel* m = mirrorWheel.get();
    Transform* mine = pivot_.get();
    Transform* theirs = m ? m->visualPivot() : nullptr;
    if (mine && theirs) mine->setRotation(theirs->rotation());
}

void VehicleWheel::onDisable() {
    if (ForceWheel* w = physicsWheel.get()) {
        w->forwardFriction.forceCoefficient = 1.0f;
        w->sideFriction.forceCoefficient = 1.0f;
    }
}
