#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine
struct Contract;
class VehicleUnit;

// What the vehicles ask of parts of the game that come later: the player on foot, the camera rigs,
// the menus, the tutorial, the place triggers, the application's sounds, the contracts, the fleet,
// the object spawners and the weather. Each starts as a plain stand-in; the part that owns the real
// thing assigns its own when it starts. Frame thread only.
struct VehicleServices {
    // Player on foot: hidden while seated, shown again and stood at the exit point on leaving.
    std::function<void()> disablePlayer;
    std::function<void()> enablePlayer;
    std::function<void(engine::Transform* target, engine::Vector3 offset)> teleportPlayer;

    // Camera rigs: making a rig the active one (the stand-in activates its object and deactivates the
    // rig it activated before) and putting it back to its start pose.
    std::function<void(engine::GameObject* rig)> activateCameraRig;
    std::function<void(engine::GameObject* rig)> resetCameraView;
    // The game camera that carried objects follow and mirrors are seen by (stand-in: the main camera).
    std::function<engine::Camera*()> gameCamera;

    // Menu navigator: the vehicle's controls or the on-foot controls.
    std::function<void()> showVehicleInput;
    std::function<void()> showPlayerInput;

    // Tutorial: whether its active step has a trigger, and the events it waits for.
    std::function<bool(std::string_view trigger)> tutorialHasTrigger;
    std::function<void(std::string_view event)> tutorialNotify;

    // The door area of a drivable vehicle (an instance of "Areas/PlayerTrigger"): its highlight name
    // and whether the player stands in it (latched as the place trigger does).
    std::function<void(engine::GameObject* trigger, std::string_view name)> appendHighlightName;
    std::function<bool(engine::GameObject* trigger, bool latch)> checkTriggered;

    // The application's one-shot sounds by name ("CarCrash") and the device's vibration.
    std::function<void(std::string_view sound, engine::Vector3 position)> playSound;
    std::function<void()> vibrate;

    // The contract with this uid, or null.
    std::function<std::shared_ptr<Contract>(std::string_view uid)> findContract;
    // The unit at `unitIndex` of the live owned set with this own index, or null.
    std::function<VehicleUnit*(int ownIndex, int unitIndex)> findLiveUnit;
    // The units a free coupler may couple on its own, in order: the live sets' units. Left empty
    // (no fleet), a coupler looks at every enabled trailer.
    std::function<std::vector<VehicleUnit*>()> couplingCandidates;
    // Lets every object spawner below the root make its object (before a unit reads its mods).
    std::function<void(engine::GameObject* root)> runObjectSpawners;

    // Road wetness, 0 dry to 1.
    std::function<float()> roadWetness;

    static VehicleServices& get();
    // Everything back to the stand-ins.
    static void reset();
    static VehicleServices standIns();
};
