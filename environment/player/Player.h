#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/persistence/SavedBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"
#include "environment/player/PlayerSkins.h"

namespace engine {
class Animator;
class CharacterController;
class Rigidbody;
class Transform;
}  // namespace engine
class CameraRig;

// The walking player: moves by the movement axes relative to its facing on a character controller
// (so walls stop it), follows the ground by a ray and rides on moving bodies, falls where nothing is
// under it, switches between its two camera rigs (0 on-foot look, 1 orbit), shows its skins, gets
// into a vehicle by "Door" near its door, and keeps its position, view, skins and the vehicle it sits
// in in the profile. While it lives, the vehicles' player seams (disable, enable, teleport) come here.
class Player : public engine::Cloneable<Player, SavedBehaviour> {
public:
    static inline Player* instance = nullptr;
    static constexpr const char* templatePath = "Player";

    float speed = 1.0f;
    float smooth = 10.0f;
    engine::Ref<engine::CharacterController> collider;
    engine::Ref<engine::Animator> anim;
    float animRefSpeed = 1.0f;
    std::array<engine::Ref<CameraRig>, 2> cameras;
    std::vector<PlayerSkins> skins;
    bool forceShowSkins = false;
    // How close to a vehicle's door (or exit point) "Door" gets the player in.
    float enterDistance = 3.0f;

    // Runtime state.
    int32_t layers = 0;
    engine::Vector3 smoothSpeed;
    engine::Vector3 dir;
    float step = 0.0f;
    engine::Vector3D groundPos;
    engine::Vector3 gravity;
    engine::Ref<engine::Rigidbody> ground;
    int cameraMode = 0;
    bool superSpeed = false;

    Player() = default;
    Player(const Player& other);
    const char* typeName() const override { return "Player"; }

    void teleport(engine::Transform* target, engine::Vector3 offset);
    void enable();
    void disable();
    bool isActive() const;
    bool isStopped() const { return dir == engine::Vector3::zero(); }
    engine::Vector3 getSpeed() const;
    void rotate(engine::Vector3 forward, float t);
    void updateCamera(int mode);
    CameraRig* activeCamera() const;

    void loadFromProfile() override;
    void saveToProfile() override;

    // Where a fresh profile puts the player: the map's player start (scene pose), or false.
    static bool findSpawn(engine::Vector3& position, engine::Quaternion& rotation);
    // The nearest drivable vehicle whose door (on either side) is within `enterDistance`, and gets
    // in; false if none.
    bool enterNearestVehicle();
    // Shows the chosen part of every skin slot (the hair hidden in the first-person view unless
    // `forceShowSkins`).
    void applySkins();

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void trySitDown();
    // The index of the owned set to get into once the fleet has made it (-1: none).
    int pendingSit_ = -1;
    int pendingFrames_ = 0;
    bool started_ = false;
    bool wantEnter_ = false;
    // How far below the player ground is looked for before it counts as not there yet, metres.
    static constexpr float kGroundSearch = 2000.0f;
    bool waitingForGround_ = false;
};
