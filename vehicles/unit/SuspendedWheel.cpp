/*
 * Links a visible wheel model to a separate physics wheel. start() builds the collider from the
 * pose that mount() finds, and until then the other methods have no collider and do nothing or
 * return neutral values. Each fixedUpdate() sets suspension and grip, hands over the torques and
 * steering the drive model left in the fields, and reads the wheel speed back. It then looks at
 * the ground contact, whose friction takes effect in the following step. update() moves the
 * visible model to the simulated pose.
 */
#include "vehicles/unit/SuspendedWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Perlin.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "vehicles/parts/GroundSurface.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/unit/VehicleUnit.h"
#include "vehicles/unit/WheelSettings.h"

using namespace engine;

// The collider, body, unit, controller and ground effects are left out on purpose: copied, they
// would still refer to the original's objects. currentSuspension begins at the configured share,
// so a copy made in mid-lift does not inherit the half-finished movement.
SuspendedWheel::SuspendedWheel(const SuspendedWheel& other)
    : Cloneable<SuspendedWheel>(other),
      suspensionConfig(other.suspensionConfig),
      wheelConfig(other.wheelConfig),
      wheel(other.wheel),
      rotate(other.rotate),
      isTorque(other.isTorque),
      isSteer(other.isSteer),
      isSuspend(other.isSuspend),
      suspensionFactor(other.suspensionFactor),
      suspend(other.suspend),
      currentSuspension(other.suspensionFactor) {}

SuspendedWheel::~SuspendedWheel() = default;

Transform* SuspendedWheel::visibleWheel() const { return wheel ? wheel->transform() : transform(); }

float SuspendedWheel::travel() const {
    SuspensionLimits* s = suspensionConfig.get();
    return s ? s->max - s->min : 0.0f;
}

SuspendedWheel::Mount SuspendedWheel::mount() {
    if (!wheel) wheel = gameObject();
    body = getComponentInParent<Rigidbody>();
    Rigidbody* rb = body.get();
    // Begins at the target share, so the suspension does not travel on spawning.
    currentSuspension = suspensionFactor;
    return {visibleWheel(), rb ? rb->transform()->rotation() : transform()->rotation(),
            suspensionConfig ? suspensionConfig->max : 0.0f};
}

void SuspendedWheel::start() {
    auto [visible, bodyRot, top] = mount();
    // Created beside the wheel, not below it: update() moves the visible wheel to the collider's
    // pose, and a collider that were its child would be dragged along by that.
    GameObject* o = GameObject::create(gameObject()->name() + " Collider", transform()->parent());
    o->transform()->setPositionAndRotation(visible->position() + (bodyRot * Vector3::up()) * top, bodyRot);
    o->setLayer(LayerMask::nameToLayer("Wheel"));
    auto* c = o->addComponent<WheelCollider>();
    if (WheelConfig* cfg = wheelConfig.get()) c->radius = cfg->radius;
    c->configureVehicleSubsteps(16.0f, 16, 8);
    collider = c;

    // The model's rotation relative to the body, taken before update() first turns the wheel.
    // Multiplying the simulated rotation by it keeps a model that was built turned on its axle
    // looking right.
    visualRotationOffset = bodyRot.inverse() * visible->rotation();
    if (SuspensionLimits* s = suspensionConfig.get()) {
        c->suspensionSpring.spring = s->spring;
        c->suspensionSpring.damper = s->damper;
    }
    unit = getComponentInParent<VehicleUnit>();
    if (VehicleUnit* u = unit.get()) controller = u->getComponent<SimpleVehicleController>();
}

void SuspendedWheel::onEnable() {
    if (WheelCollider* c = collider.get(); c && wheelConfig) c->mass = wheelConfig->mass;
}

// The collider sits on a sibling object, so it is neutralised by hand. fixedUpdate() writes the
// stiffness again on its next run, while the mass comes back through onEnable().
void SuspendedWheel::onDisable() {
    if (WheelCollider* c = collider.get()) {
        c->forwardFriction.stiffness = 1.0f;
        c->sidewaysFriction.stiffness = 1.0f;
        c->mass = 0.0f;
    }
}

bool SuspendedWheel::isGrounded() const {
    WheelCollider* c = collider.get();
    if (!c) return false;
    // A wheel of a liftable axle counts as grounded even in the air; otherwise a raised axle would
    // keep the drive model from ever reporting standstill.
    return isSuspend || c->isGrounded();
}

float SuspendedWheel::compression() const {
    WheelCollider* c = collider.get();
    if (!c) return 0.0f;
    float d = c->suspensionDistance;
    // Written as a negated comparison so that NaN is caught along with zero and negative
    // distances.
    if (!(d > 0.0f)) return 0.0f;
    float y = c->transform()->inverseTransformPoint(visibleWheel()->position()).y;
    float t = c->suspensionSpring.targetPosition;
    // The rest position lies (1 - t) * d below the collider. With d = 0.4 and t = 0.5 that is 0.2:
    // a wheel 0.3 below gives 0.25, one 0.1 below gives -0.25.
    return (-y - (1.0f - t) * d) / d;
}

float SuspendedWheel::suspensionTravel() const { return travel() * suspensionFactor; }

void SuspendedWheel::approachSuspension(float target, float dt) {
    // Within one unit of the target the step is proportional to the gap, so the movement eases
    // out. From 1 toward 0.75 with dt = 0.02 the first step is -0.005, to 0.995.
    currentSuspension += std::clamp(target - currentSuspension, -1.0f, 1.0f) * dt;
}

void SuspendedWheel::fixedUpdate() {
    WheelCollider* c = collider.get();
    if (!c) return;
    float dt = Time::fixedDeltaTime();
    approachSuspension(suspend ? 0.75f : suspensionFactor, dt);

    float distance = travel() * currentSuspension;
    float bottom = suspensionConfig ? suspensionConfig->min : 0.0f;
    c->suspensionDistance = distance;
    // Sets the spring's target where the visible wheel was mounted. With min -0.1, max 0.3 and
    // half the travel in use, distance is 0.2 and the target 0.05 / 0.2 = 0.25. The share cancels
    // out, so lifting does not shift it; zero travel would divide by zero.
    if (distance > 0.0f) c->suspensionSpring.targetPosition = -(bottom * currentSuspension) / distance;

    WheelConfig* cfg = wheelConfig.get();
    WheelFrictionSettings* tyre = cfg ? cfg->tireConfig.get() : nullptr;
    // groundFriction still holds the value from the previous contact, and keeps it while the wheel
    // is in the air. A tyre of 0.9 on ground of 0.5 gives 0.45 forward and 0.9 sideways.
    float grip = (tyre ? tyre->friction : 1.0f) * groundFriction;
    c->forwardFriction.stiffness = grip;
    c->sidewaysFriction.stiffness = 2.0f * grip;

    c->motorTorque = motorTorque;
    c->steerAngle = -steerAngle;
    // The sign is dropped so that rolling backwards also raises the engine speed in the drive
    // model.
    rpm = std::fabs(c->rpm());
    c->brakeTorque = brakeTorque;

    if (SimpleVehicleController* dm = controller.get(); dm && dm->overturned && c->gameObject()->layer() != gameObject()->layer())
        c->gameObject()->setLayer(gameObject()->layer());

    // All effects go off first and the contact below switches one back on, so the particles of a
    // surface the wheel has left stop emitting.
    stopGroundEffects();
    WheelHit hit;
    if (c->getGroundHit(hit)) applyGroundEffects(hit.collider, hit.point, hit.normal);
}

void SuspendedWheel::update() {
    WheelCollider* c = collider.get();
    if (!c) return;
    Vector3 p;
    Quaternion q;
    c->getWorldPose(p, q);
    visibleWheel()->setPositionAndRotation(p + c->transform()->up() * 0.05f, q * visualRotationOffset);
}

void SuspendedWheel::stopGroundEffects() {
    for (auto& e : groundEffects_)
        if (ParticleSystem* p = e.particles.get()) p->emission.enabled = false;
}

ParticleSystem* SuspendedWheel::groundEffect(const GroundSurface* surface) const {
    for (auto& e : groundEffects_)
        if (e.surface == surface) return e.particles.get();
    return nullptr;
}

void SuspendedWheel::applyGroundEffects(Collider* ground, Vector3 point, Vector3 normal) {
    if (!ground) return;
    const GroundSurface* surface = nullptr;
    if (auto* tag = ground->gameObject()->getComponent<GroundTypeTag>()) surface = tag->type.get();
    if (!surface) {
        if (!defaultLooked_) {
            // Set before loading, so a default surface that cannot be found is not looked up again
            // on each contact.
            defaultLooked_ = true;
            defaultSurface_ = Resources::load<GroundSurface>(GroundSurface::defaultPath);
        }
        surface = defaultSurface_;
    }
    // Without a surface, groundFriction keeps its last value.
    if (!surface) return;

    if (ParticleSystem* effect = surface->effect.get()) {
        // One particle system per surface is made at first contact and reused afterwards. It hangs
        // beside the wheel, so it does not spin with it.
        ParticleSystem* made = groundEffect(surface);
        if (!made) {
            made = instantiate(effect, transform()->parent());
            groundEffects_.push_back({surface, made});
        }
        if (made) {
            made->transform()->setPosition(point);
            made->emission.enabled = true;
            // At 200 rpm with a factor of 0.1 the rate is 20 per second, or 15 if the surface caps
            // it there.
            made->emission.rateOverTime = std::min(surface->maxParticleRate, rpm * surface->particleRateFactor);
        }
    }
    if (Rigidbody* rb = body.get()) {
        // Subtracting 0.5 centres the noise, so the force pushes both ways along the normal. It
        // depends on the contact position, so the same spot gives the same noise value.
        float noise = Perlin::noise(point.x * surface->vibrationScale, point.z * surface->vibrationScale) - 0.5f;
        Vector3 force = normal * (noise * surface->vibratioPerRPM.evaluate(rpm));
        if (force.isFinite() && force.sqrMagnitude() > 0.0f) rb->addForceAtPosition(force, visibleWheel()->position());
    }
    groundFriction = surface->friction;
}
