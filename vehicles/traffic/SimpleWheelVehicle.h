#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
class GameObject;
class Light;
class Rigidbody;
class WheelCollider;
}  // namespace engine

// The cheap body of an AI traffic car: no wheel simulation. The traffic driver calls `drive`, which
// sets the body's velocity straight along its forward axis and its yaw rate from the steering; every
// sixth frame the body is put back onto the ground below it. The visible wheels spin and steer,
// brake and indicator lamps follow the inputs and the engine sound's pitch follows the speed.
class SimpleWheelVehicle : public engine::Cloneable<SimpleWheelVehicle> {
public:
    // Used only for their radius and placement when it starts, then deactivated.
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    // The visible wheels, in the order of `wheels`.
    std::vector<engine::Ref<engine::GameObject>> meshWheels;
    std::vector<int> steerWheels;
    engine::Vector3 centerOfMass;
    // Drive and brake force figures, and the yaw rate per unit of steering.
    float torque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
    engine::Ref<engine::Light> brakeLight;
    engine::Ref<engine::Light> leftArrowLight;
    engine::Ref<engine::Light> rightArrowLight;
    engine::Ref<engine::AudioSource> sound;
    // Engine pitch at rest and at 100 km/h and above.
    float lowSoundPitch = 0.8f;
    float highSoundPitch = 1.6f;

    engine::Ref<engine::Rigidbody> body;
    float wheelRadius = 0.3f;
    // Height of the body's origin above the ground.
    float groundOffset = 0.0f;
    std::vector<engine::Quaternion> wheelRestRotations;
    std::vector<bool> isSteerWheel;
    float spinAngle = 0.0f;
    int frameCounter = -1;
    float yawRate = 0.0f;
    float timeSinceBrake = 1.0f;

    SimpleWheelVehicle() = default;
    // A copy sets itself up again when it starts.
    SimpleWheelVehicle(const SimpleWheelVehicle& other);
    const char* typeName() const override { return "SimpleWheelVehicle"; }

    void start() override;
    void onEnable() override;
    void update() override;

    // Called by the traffic driver on its update. `unused` is kept for the driver's call.
    void drive(float steer, float throttle, float brake, float unused, int indicator);
    // The pose on the ground below the body: false (and the body's pose) when there is no ground
    // within 4.5 m below its origin.
    bool findGroundPose(engine::Vector3& position, engine::Quaternion& rotation) const;
    // Engine pitch for a speed in m/s.
    float pitchFor(float speed) const;
};
