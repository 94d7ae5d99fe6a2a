#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "vehicles/unit/VehicleUnit.h"

namespace engine {
class AudioSource;
class GameObject;
class Transform;
struct Collision;
}  // namespace engine

// The unit the player sits in and drives (truck, bus, tractor). It turns the player's controls into
// the drive model's inputs, burns fuel, works seats, doors and cameras, and publishes lamps, gauges
// and dashboard texts in its object state store. At most one is driven at a time: `actual`.
class DrivableVehicle : public engine::Cloneable<DrivableVehicle, VehicleUnit> {
public:
    // The vehicle the player drives now, or null.
    static inline DrivableVehicle* actual = nullptr;
    // A collision whose impulse is above this is a crash (sound and vibration). The threshold is
    // 100 tonne metres per second; bodies weigh in kilograms here, so it is 1000 times that. Measured
    // on the starter combination: landing after the spawn and the tractor knocking its trailer stay
    // below 25 000; a wall at 50 km/h gives about 100 000.
    static constexpr float crashImpulse = 100.0f * 1000.0f;

    // Camera rig objects; index 0 is used on entering.
    std::vector<engine::Ref<engine::GameObject>> cameras;
    // Where the player stands after leaving, and the door (where the tutorial's door area goes).
    engine::Ref<engine::Transform> exitPos;
    engine::Ref<engine::Transform> doorPos;
    // Enabled while the horn button is held.
    engine::Ref<engine::AudioSource> hornSound;
    float maxFuel = 100.0f;
    // Fuel per second per 1000 rpm, and per second at full throttle.
    float fuelRPMConsumption = 0.1f;
    float fuelThrustConsumption = 0.001f;
    int cameraIndex = 1;
    engine::Ref<engine::GameObject> doorTrigger;
    float lastSteer = 0.0f;

    DrivableVehicle() = default;
    DrivableVehicle(const DrivableVehicle& other);
    const char* typeName() const override { return "DrivableVehicle"; }

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onInteract(std::string_view action, int value) override;
    void shutDown() override;

    void enterAsPlayer();
    void exitVehicle();
    // A driver sits in it.
    bool hasDriver() const { return seated_; }
    void setCamera(int index);
    float getFuel() const;
    void setFuel(float value);
    // Burns fuel for one physics step, then runs the drive model's step.
    void driveStep(float thrust, float brake, float steer, bool handbrake);

    void toggleEmergencyLight();
    void toggleMainDoor();
    void toggleHandbrake();
    void toggleSuspendAxis();
    void toggleLeftIndicator();
    void toggleRightIndicator();
    void cycleLightMode();
    void cycleWiper();
    void gearUp();
    void gearDown();
    void toggleReverse();
    void toggleGearType();
    bool engineRunning() const;
    void stopEngine();
    engine::Coroutine startEngineRoutine();

private:
    void flip(std::string_view key);
    void handleButtons();
    void publishLamps();
    void publishTexts();
    void followSteering();
    void runDoorArea();

    bool seated_ = false;
    // The dashboard texts are built here, without new strings each frame.
    std::array<char, 32> text_{};
};
