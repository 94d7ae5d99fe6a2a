#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

// Grip of a tyre. `friction` scales all its grip; the side grip of the wheel-physics package's
// wheels also falls from `idleFriction` at standstill to `highSpeedFriction` from 100 km/h up.
class WheelFrictionSettings : public engine::Cloneable<WheelFrictionSettings, engine::Component> {
public:
    float friction = 1.0f;
    float staticFriction = 1.0f;  // kept with the data; not read
    float idleFriction = 1.0f;
    float highSpeedFriction = 1.0f;
    const char* typeName() const override { return "WheelFrictionSettings"; }
};

// Size, mass and tyre of a wheel.
class WheelConfig : public engine::Cloneable<WheelConfig, engine::Component> {
public:
    engine::Ref<WheelFrictionSettings> tireConfig;
    float mass = 20.0f;
    float radius = 0.5f;
    float width = 0.1f;
    float tractionControl = 1.0f;  // kept with the data; not read
    const char* typeName() const override { return "WheelConfig"; }
};

// Suspension travel along the body's up axis relative to where the model places the wheel (the
// spring rests at the modelled position), with spring and damper.
class SuspensionLimits : public engine::Cloneable<SuspensionLimits, engine::Component> {
public:
    float min = -0.1f;
    float max = 0.1f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    const char* typeName() const override { return "SuspensionLimits"; }
};

// The physics settings a vehicle model was tuned with; kept with the model, read by nothing.
class VehiclePhysicsSettings : public engine::Cloneable<VehiclePhysicsSettings, engine::Component> {
public:
    float mass = 0.0f;
    float brakeTorque = 0.0f;
    float handBrakeTorque = 0.0f;
    float steerMax = 0.0f;
    engine::Vector3 centerOfMass;
    const char* typeName() const override { return "VehiclePhysicsSettings"; }
};
