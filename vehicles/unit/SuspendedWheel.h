#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
}  // namespace engine
class GroundSurface;
class SimpleVehicleController;
class SuspensionLimits;
class VehicleUnit;
class WheelConfig;

// One wheel of a vehicle unit, on the wheel's visible model. The drive model writes its torques and
// steering angle each physics step and reads back its speed and ground contact; the wheel hands them
// to the engine's wheel collider (made when it starts), keeps the suspension travel and the lift of
// liftable axles, sets the grip from its tyre and the ground, and makes ground particles and
// vibration. VehicleWheel drives the wheel-physics package's wheel instead.
class SuspendedWheel : public engine::Cloneable<SuspendedWheel> {
public:
    engine::Ref<SuspensionLimits> suspensionConfig;
    engine::Ref<WheelConfig> wheelConfig;
    // The visible wheel; its own object when unset.
    engine::Ref<engine::GameObject> wheel;
    engine::Vector3 rotate;  // kept with the data; not read
    bool isTorque = false;
    bool isSteer = false;
    // The wheel belongs to a liftable axle.
    bool isSuspend = false;
    // Wheel speed in rpm, never negative.
    float rpm = 0.0f;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    // Degrees; reaches the physics negated, so a positive steering input turns the vehicle left.
    float steerAngle = 0.0f;
    engine::Ref<engine::WheelCollider> collider;
    // Share of the travel in use (the workshop's height mod sets it).
    float suspensionFactor = 1.0f;
    // Lift requested (liftable axles only).
    bool suspend = false;
    engine::Ref<VehicleUnit> unit;
    engine::Ref<SimpleVehicleController> controller;
    engine::Ref<engine::Rigidbody> body;
    // Friction factor of the ground last touched.
    float groundFriction = 1.0f;
    engine::Quaternion visualRotationOffset;
    // Share of travel in use now, moving toward its target.
    float currentSuspension = 1.0f;

    SuspendedWheel() = default;
    // A copy makes its own physics wheel and effects when it starts.
    SuspendedWheel(const SuspendedWheel& other);
    ~SuspendedWheel() override;
    const char* typeName() const override { return "SuspendedWheel"; }

    virtual bool isGrounded() const;
    void fixedUpdate() override;
    // Compression of the engine collider's spring relative to its rest (0 without one).
    virtual float compression() const;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    virtual float suspensionTravel() const;

    // The surface of the collider touched at the point: its particles, its vibration and its grip.
    void applyGroundEffects(engine::Collider* ground, engine::Vector3 point, engine::Vector3 normal);
    // The effect made for a surface, or null (tests and tools).
    engine::ParticleSystem* groundEffect(const GroundSurface* surface) const;

protected:
    // Where both kinds of wheel start from: the visible wheel, the body's rotation and the top of
    // the travel above the visible wheel.
    struct Mount {
        engine::Transform* visible;
        engine::Quaternion bodyRotation;
        float top;
    };
    // Finds the visible wheel and the body (the first part of every start).
    Mount mount();
    // Moves currentSuspension toward the target, at most one unit per second.
    void approachSuspension(float target, float dt);
    void stopGroundEffects();
    engine::Transform* visibleWheel() const;
    float travel() const;

private:
    struct GroundEffect {
        const GroundSurface* surface;
        engine::Ref<engine::ParticleSystem> particles;
    };
    std::vector<GroundEffect> groundEffects_;
    // The default surface, looked up once.
    const GroundSurface* defaultSurface_ = nullptr;
    bool defaultLooked_ = false;
};
