#pragma once
#include "engine/physics/WheelBase.h"

namespace engine {

// The engine's ray-cast wheel. Its object's origin (plus `center`) is the top of the suspension; the
// wheel hangs up to suspensionDistance below it along the object's down axis. The suspension rests at
// targetPosition (0 fully extended, 1 fully compressed) under the wheel's sprung mass. Positive
// steerAngle (degrees) turns the wheel to the right. A wheel with no mass or no radius does nothing.
class WheelCollider : public Cloneable<WheelCollider, WheelBase> {
public:
    float radius = 0.5f;
    float mass = 20.0f;
    float wheelDampingRate = 0.25f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;  // above the wheel's base, where tyre and suspension push
    Vector3 center;
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    // Where the wheel is (its centre on the suspension) and how it is turned (steer and spin).
    void getWorldPose(Vector3& position, Quaternion& rotation) const;
    const char* typeName() const override { return "WheelCollider"; }

protected:
    bool prepare(float dt, Contact& c) override;
    void inputs(float& motor, float& brake, float& steer) const override {
        motor = motorTorque, brake = brakeTorque, steer = steerAngle;
    }

private:
    float travel_ = -1.0f;  // wheel centre below the suspension top; < 0 until the first step
    float lastCompression_ = -1.0f;
};

}  // namespace engine
