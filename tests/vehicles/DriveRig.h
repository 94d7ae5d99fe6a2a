#pragma once
#include <vector>

#include "core/persistence/ObjectStateStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"
#include "vehicles/unit/AutomaticGearbox.h"
#include "vehicles/unit/GearShifter.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/unit/SuspendedWheel.h"

namespace vehicle_test {

// A wheel without physics: the test sets its speed and ground contact.
class FakeWheel : public engine::Cloneable<FakeWheel, SuspendedWheel> {
public:
    bool grounded = true;
    void start() override {}
    void fixedUpdate() override {}
    void update() override {}
    bool isGrounded() const override { return grounded; }
};

// A drive model on a body that floats (no gravity), with fake wheels and a gearbox, ready after one
// frame. Gear ratios 1 and a differential of 1, so the engine speed is the slowest driven wheel's
// speed divided by the number of driven wheels.
struct DriveRig {
    test::TestWorld w;
    engine::GameObject* root = nullptr;
    ObjectStateStore* state = nullptr;
    engine::Rigidbody* body = nullptr;
    SimpleVehicleController* c = nullptr;
    GearShifter* box = nullptr;
    std::vector<FakeWheel*> driven, rolling;

    explicit DriveRig(int drivenWheels = 1, int rollingWheels = 1, bool automatic = false) {
        root = w.create("Vehicle");
        root->setActive(false);
        state = root->addComponent<ObjectStateStore>();
        root->addComponent<engine::BoxCollider>()->setSize({2, 1, 4});
        body = root->addComponent<engine::Rigidbody>();
        body->setMass(1000.0f);
        body->setUseGravity(false);
        c = root->addComponent<SimpleVehicleController>();
        c->gears = {{1.0f}, {1.0f}, {1.0f}, {1.0f}, {1.0f}, {1.0f}};
        c->curveTorqueRPM = engine::AnimationCurve::constant(0.0f, 10.0f, 1.0f);  // 1000 N m everywhere
        c->brakeTorque = 5000.0f;
        c->handBrakeTorque = 3000.0f;
        c->steerMax = 30.0f;
        c->maxGearRPM = 2000.0f;
        c->maxSpeed = 120.0f;
        if (automatic) box = root->addComponent<AutomaticGearbox>();
        else box = root->addComponent<GearShifter>();
        for (int i = 0; i < drivenWheels + rollingWheels; ++i) {
            auto* wo = engine::GameObject::create("Wheel", root->transform());
            auto* fw = wo->addComponent<FakeWheel>();
            fw->isTorque = i < drivenWheels;
            fw->isSteer = !fw->isTorque;
            (fw->isTorque ? driven : rolling).push_back(fw);
        }
        root->setActive(true);
        w.step();
        state->setFloat("Fuel", 50.0f);
    }

    void setWheelRpm(float rpm) {
        for (auto* fw : driven) fw->rpm = rpm;
    }
    void setSpeed(float metresPerSecond) {
        body->setVelocity({0, 0, metresPerSecond});
        body->setAngularVelocity({});
    }
    void run(float thrust, float brake = 0.0f, float steer = 0.0f, bool handbrake = false, int steps = 1) {
        for (int i = 0; i < steps; ++i) c->driveStep(thrust, brake, steer, handbrake);
    }
    // The engine on and a forward gear engaged with the clutch closed.
    void engineRunning(int gear = 1) {
        c->engineOn();
        box->gear = gear;
        box->clutch = 0.0f;
        if (auto* a = dynamic_cast<AutomaticGearbox*>(box)) a->timeSinceShift = 100.0f;
    }
    engine::AudioSource* soundLayer(float rpm, float volume) {
        auto* o = engine::GameObject::create("Layer", root->transform());
        auto* a = o->addComponent<engine::AudioSource>();
        a->setPlayOnAwake(false);
        a->setLoop(true);
        std::vector<float> samples(2205, 0.1f);
        a->setClip(engine::AudioClip::create("Layer", std::move(samples), 1, 22050));
        c->sounds.push_back({rpm, a, nullptr, 1.0f, volume});
        return a;
    }
};

}  // namespace vehicle_test
