#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// What the fleet, the sets and the garage ask of parts of the game that are built elsewhere: the
// vehicle orbit camera rig, the workshop stage, the garage service, adverts, screen transitions,
// toasts, menus and translations. Each starts as a plain stand-in that works on its own (the orbit
// rig is SetOrbitCamera; the stage is a floor far above the map); the part that owns the real thing
// assigns its own when it starts. Frame thread only.
struct FleetServices {
    // Orbit camera rigs: the current and the target orbit distance, back to the start pose, and the
    // orbit angles in degrees (about x, about y) with a target distance.
    std::function<float(engine::GameObject* rig)> orbitDistance;
    std::function<float(engine::GameObject* rig)> orbitTargetDistance;
    std::function<void(engine::GameObject* rig, float distance)> setOrbitDistance;
    std::function<void(engine::GameObject* rig)> resetOrbitView;
    std::function<void(engine::GameObject* rig, float rotationX, float rotationY, float targetDistance)> setOrbit;
    // Makes the rig the one the view follows.
    std::function<void(engine::GameObject* rig)> activateRig;

    // The workshop stage: shown while a set is previewed; where a shown set is lined up.
    std::function<void()> showWorkshopStage;
    std::function<void()> hideWorkshopStage;
    std::function<engine::Transform*()> workshopSpawnPoint;

    // The garage service: its level (below 0: no garage) and the owned combinations that occupy
    // garage slots. Empty while the game has no garage service.
    std::function<int()> garageLevel;
    std::function<int()> freeGarageSlots;

    // An interstitial advert.
    std::function<void()> showInterstitial;
    // Runs the action once the screen is covered; ignored while another transition runs.
    std::function<void(std::function<void()> action)> screenTransition;
    std::function<void(const std::string& text, float seconds)> showToast;
    std::function<void(std::string_view menu)> goToMenu;
    // Whether the menus can show this menu (a game without its screen cannot open what needs it).
    std::function<bool(std::string_view menu)> hasMenu;
    std::function<std::string(std::string_view key)> translate;

    static FleetServices& get();
    // Everything back to the stand-ins.
    static void reset();
    static FleetServices standIns();
};
