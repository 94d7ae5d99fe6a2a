#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/WheelBase.h"

namespace engine {

class GameObject;

// Grip settings of a ForceWheel direction: forceCoefficient scales the force the curve gives,
// slipCoefficient scales the slip before the curve is read.
struct ForceWheelFriction {
    float forceCoefficient = 1.0f;
    float slipCoefficient = 1.0f;
    WheelFrictionCurve curve;
};

// The wheel-physics package's wheel: a force-coefficient ray-cast wheel on its own object (the top
// of its spring) that drives the body of `parent`. The spring carries the wheel's share of the sprung
// weight at half its length and adds up to maxSpringForce towards full compression, with separate
// bump and rebound dampers; a negative springLength lifts the wheel clear of the ground. It moves and
// spins `visual` every step. Positive steerAngle turns right, as with WheelCollider.
class ForceWheel : public Cloneable<ForceWheel, WheelBase> {
public:
    float mass = 20.0f;
    float radius = 0.5f;
    float width = 0.1f;
    int32_t scanIgnoreLayers = 0;      // layers the ground scan ignores
    float damperBump = 3000.0f;         // N per m/s of compression speed
    float damperRebound = 3000.0f;      // N per m/s of extension speed
    float maxSpringForce = 7000.0f;
    bool singleRay = true;              // one ray (a rough sphere cast otherwise)
    float springLength = 0.3f;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
    ForceWheelFriction forwardFriction;
    ForceWheelFriction sideFriction{1.0f, 1.0f, WheelFrictionCurve{0.2f, 1.0f, 0.5f, 0.75f, 1.0f}};

    GameObject* parent() const { return parent_.get(); }
    void setParent(GameObject* bodyObject);
    Transform* visual() const { return visual_.get(); }
    void setVisual(Transform* t) { visual_ = t; }
    // Signed wheel speed (rpm).
    float wheelRpm() const { return rpm(); }
    void getWorldPose(Vector3& position, Quaternion& rotation) const;
    const char* typeName() const override { return "ForceWheel"; }

protected:
    bool prepare(float dt, Contact& c) override;
    void finish(float dt) override;
    void inputs(float& motor, float& brake, float& steer) const override {
        motor = motorTorque, brake = brakeTorque, steer = steerAngle;
    }
    GameObject* bodySearchStart() const override;

private:
    Ref<GameObject> parent_;
    Ref<Transform> visual_;
    float travel_ = 0.0f;
    float lastCompression_ = -1.0f;
};

}  // namespace engine
