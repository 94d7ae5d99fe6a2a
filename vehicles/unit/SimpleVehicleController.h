#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody;
}  // namespace engine
class GearShifter;
class ObjectStateStore;
class SuspendedWheel;

// One gear: index 0 of a drive model's list serves reverse and neutral, index n the n-th forward gear.
struct Gear {
    float gearRatio = 1.0f;
};

// One layer of the engine sound: at full volume at `rpm`, blended with its neighbours in between.
struct EngineSoundLevel {
    float rpm = 0.0f;
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::AudioSource> outSound;  // kept with the data; not used here
    float startPitch = 1.0f;
    float startVolume = 1.0f;
};

// The drive model of every unit that rolls on wheels (trailers too). Once per physics step its owner
// hands it throttle, brake, steering and parking brake; it derives the engine speed from the driven
// wheels, lets the gearbox shift, computes drive and brake torques for the wheels, moves the centre
// of mass while the body lies tipped over, runs the layered engine sound and publishes "RPM",
// "Speed" (km/h) and "Smoke" in the unit's object state store. The step allocates nothing.
class SimpleVehicleController : public engine::Cloneable<SimpleVehicleController> {
public:
    engine::Ref<engine::GameObject> centerOfMass;
    engine::Ref<engine::GameObject> overtunedCenterOfMass;
    float brakeTorque = 0.0f;
    float handBrakeTorque = 0.0f;
    float steerMax = 0.0f;
    float overturnAngle = 70.0f;
    // Flipped by the gear-type control; nothing here reads it.
    bool automatic = false;
    // Engine torque in thousands of N m against engine speed in thousands of rpm.
    engine::AnimationCurve curveTorqueRPM;
    std::vector<Gear> gears;
    float differentialRatio = 1.0f;
    float transmissionEfficiency = 1.0f;
    float minEngineRPM = 300.0f;
    float minEngineRPMToDeath = 50.0f;
    float maxGearRPM = 2000.0f;
    // km/h
    float maxSpeed = 120.0f;
    float overRPMBrake = 0.1f;
    float cruiseControlAccelFactor = 1.0f;
    float cruiseControlBrakeFactor = 1.0f;
    std::vector<EngineSoundLevel> sounds;
    engine::Ref<engine::AudioSource> startSound, stopSound, reverseSound;

    // Outputs.
    float rpm = 0.0f;
    bool isStop = false;
    float steer = 0.0f;
    bool overturned = false;
    bool isOn = false;
    std::vector<engine::Ref<SuspendedWheel>> wheels;
    // m/s
    float cruiseSpeed = 0.0f;
    bool cruiseOn = false;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<GearShifter> shifter;
    float smokeCharge = 1.0f;
    float smoke = 0.0f;
    engine::Ref<ObjectStateStore> state;
    float soundFade = 0.0f;
    engine::Vector3 pausePosition;

    const char* typeName() const override { return "SimpleVehicleController"; }
    void start() override;
    void update() override;

    // One physics step (the owner's physics step calls it; the controller's own does nothing).
    void driveStep(float thrust, float brake, float steerInput, bool handbrake);
    void engineOn();
    void engineOff();
    void toggleCruiseControl();
    bool isCruiseOn() const { return cruiseOn; }
    // The shifter's gear; 0 without one.
    int currentGear() const;
    void shiftGear(int delta);
    void setSuspendAxis(bool flag);
    // The curve's torque at the engine speed (the gear is not used).
    float engineTorque(int gear, float engineRpm) const;
    // Ratio of the gear used for the engine speed (reverse and neutral use index 0).
    float gearRatio(int gear) const;
    float speed() const;

    // What the last step gave the wheels (tests and tools).
    float lastDriveTorque() const { return lastDrive_; }
    float lastBrakeTorque() const { return lastBrake_; }

private:
    void runEngineSound(float idle, float dt);
    float lastDrive_ = 0.0f;
    float lastBrake_ = 0.0f;
};
