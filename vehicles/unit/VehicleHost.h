#pragma once
#include <memory>
#include <string_view>

#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine
struct Contract;

// What the vehicles ask of the floors above them: the player on foot, the camera rigs, the on-screen
// controls, the application's sounds, the contracts and the weather. The composition root installs
// the game's host; the null host has no player, turns rigs on and off itself, sees through the main
// camera, plays the sound where it is asked for, knows no contract and keeps the roads dry. Frame
// thread only.
class VehicleHost {
public:
    virtual ~VehicleHost() = default;

    // Player on foot: hidden while seated, shown again and stood at the exit point on leaving.
    virtual void disablePlayer() = 0;
    virtual void enablePlayer() = 0;
    virtual void teleportPlayer(engine::Transform* target, engine::Vector3 offset) = 0;

    // Camera rigs: making a rig the active one and putting it back to its start pose.
    virtual void activateCameraRig(engine::GameObject* rig) = 0;
    virtual void resetCameraView(engine::GameObject* rig) = 0;
    // The game camera that carried objects follow and mirrors are seen by.
    virtual engine::Camera* gameCamera() = 0;

    // The vehicle's on-screen controls, or the on-foot ones.
    virtual void showVehicleInput() = 0;
    virtual void showPlayerInput() = 0;

    // The application's one-shot sounds by name ("CarCrash").
    virtual void playSound(std::string_view sound, engine::Vector3 position) = 0;

    // The contract with this uid, or null.
    virtual std::shared_ptr<Contract> findContract(std::string_view uid) = 0;

    // Road wetness, 0 dry to 1.
    virtual float roadWetness() = 0;

    // The sound "Sounds/" + sound at the point, as the application plays its sounds.
    static void playClip(std::string_view sound, engine::Vector3 position);

    struct Null;
};

struct VehicleHost::Null : VehicleHost {
    void disablePlayer() override {}
    void enablePlayer() override {}
    void teleportPlayer(engine::Transform*, engine::Vector3) override {}
    // Activates the rig's object and deactivates the rig it activated before.
    void activateCameraRig(engine::GameObject* rig) override;
    void resetCameraView(engine::GameObject*) override {}
    engine::Camera* gameCamera() override;
    void showVehicleInput() override {}
    void showPlayerInput() override {}
    void playSound(std::string_view sound, engine::Vector3 position) override { playClip(sound, position); }
    std::shared_ptr<Contract> findContract(std::string_view) override { return nullptr; }
    float roadWetness() override { return 0.0f; }
};
