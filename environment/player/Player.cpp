/*
 * Moves the player on foot, gets it into vehicles and keeps its pose, skins and seat in the
 * profile. fixedUpdate turns input into a controller move and takes the height from a ray under
 * the feet; update handles buttons and skins, and lateUpdate carries out a request to get in.
 * Transforms work in scene coordinates, while groundPos and the profile hold map coordinates, with
 * toMap and toScene between them. loadFromProfile places the player and leaves a saved seat in
 * pendingSit_, which trySitDown retries each update until the vehicle exists or the wait runs out.
 */
#include "environment/player/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/input/InputManager.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "environment/camera/CameraRig.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/VehicleGroup.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/unit/VehicleHost.h"
#include "world/objects/WorldObject.h"
#include "world/streaming/WorldObjectStreamer.h"

using engine::Quaternion;
using engine::Vector3;
using engine::Vector3D;

namespace {

constexpr const char* posKey = "Player_pos";
constexpr const char* rotKey = "Player_rot";
constexpr const char* sitKey = "PlayerSitIndex";
constexpr const char* skinPrefix = "Player_skin_";
// How long a saved seat waits for the fleet to make its vehicle.
constexpr int sitWaitFrames = 300;

// Without a streamer, scene and map coordinates are taken as the same, here and in toScene.
Vector3D toMap(Vector3 scene) {
    WorldObjectStreamer* s = WorldObjectStreamer::instance;
    return s ? s->localToWorldDouble(scene) : Vector3D(scene);
}

Vector3 toScene(Vector3D map) {
    WorldObjectStreamer* s = WorldObjectStreamer::instance;
    return s ? s->worldToLocal(map) : map.toVector3();
}

// A vector that points almost straight up or down has no heading to normalise; world forward is
// used then.
Vector3 horizontal(Vector3 v) {
    Vector3 h{v.x, 0.0f, v.z};
    return h.sqrMagnitude() > 1e-8f ? h.normalized() : Vector3::forward();
}

void logPosition(const char* what, Vector3 p) { engine::Log::info(what, "(", p.x, ", ", p.y, ", ", p.z, ")"); }

}  // namespace

// Copies only the settings listed. Movement state, camera mode and a pending seat begin at their
// defaults, and start works out layers and step again.
Player::Player(const Player& other)
    : Cloneable<Player, SavedBehaviour>(other),
      speed(other.speed),
      smooth(other.smooth),
      collider(other.collider),
      anim(other.anim),
      animRefSpeed(other.animRefSpeed),
      cameras(other.cameras),
      skins(other.skins),
      forceShowSkins(other.forceShowSkins),
      enterDistance(other.enterDistance) {}

// --- seams and lifecycle -----------------------------------------------------------------------------

void Player::awake() {
    if (instance && instance != this) engine::Log::warning("A second player took over");
    instance = this;
}

void Player::onDestroy() {
    SavedBehaviour::onDestroy();
    // After a second player has taken over, destroying the first must not clear the newcomer's
    // entry.
    if (instance != this) return;
    instance = nullptr;
}

void Player::onEnable() {
    // Speed and fall left over from before the player was disabled must not carry on.
    smoothSpeed = Vector3::zero();
    gravity = Vector3::zero();
    dir = Vector3::zero();
    // The first enable comes before start, which picks the camera itself; later ones bring back
    // the rig of the current mode.
    if (started_) {
        if (CameraRig* rig = activeCamera()) {
            CameraRig::activate(rig->gameObject());
            rig->resetView();
        }
    }
    host<VehicleHost>().showPlayerInput();
}

void Player::start() {
    if (!collider) collider = getComponent<engine::CharacterController>();
    int entity = engine::LayerMask::nameToLayer("Entity");
    // Every layer but "Entity"; if that layer does not exist, -1 keeps all bits set.
    layers = entity >= 0 ? ~(1 << entity) : -1;
    if (engine::CharacterController* c = collider.get()) {
        // The ray looks from the bottom of the capsule: that height is the step the player walks up.
        step = c->center().y - c->height() * 0.5f;
    }
    if (step <= 0.01f) step = 0.4f;
    updateCamera(0);
    started_ = true;
    SavedBehaviour::start();
}

bool Player::isActive() const { return gameObject() && gameObject()->activeSelf(); }

void Player::enable() { gameObject()->setActive(true); }

void Player::disable() { gameObject()->setActive(false); }

Vector3 Player::getSpeed() const {
    engine::CharacterController* c = collider.get();
    return c ? c->velocity() : Vector3::zero();
}

CameraRig* Player::activeCamera() const { return cameras[static_cast<size_t>(cameraMode == 1 ? 1 : 0)].get(); }

// Any mode other than 1 counts as 0. The mode is stored even when its rig is missing.
void Player::updateCamera(int mode) {
    CameraRig* rig = cameras[static_cast<size_t>(mode == 1 ? 1 : 0)].get();
    cameraMode = mode == 1 ? 1 : 0;
    if (!rig) return;
    CameraRig::activate(rig->gameObject());
    rig->resetView();
}

// Turns the body about the vertical only: pitch is dropped, and a forward without a horizontal
// part changes nothing. t = 1 turns at once.
void Player::rotate(Vector3 forward, float t) {
    Vector3 flat{forward.x, 0.0f, forward.z};
    if (flat.sqrMagnitude() < 1e-8f) return;
    Quaternion to = Quaternion::lookRotation(flat.normalized(), Vector3::up());
    transform()->setRotation(Quaternion::lerp(transform()->rotation(), to, t));
}

// --- moving ------------------------------------------------------------------------------------------

void Player::teleport(engine::Transform* target, Vector3 offset) {
    if (!target) return;
    // This position stands if the ray below finds no ground within 5 units.
    Vector3 pos = target->position() + offset;
    if (engine::PhysicsWorld* w = engine::PhysicsWorld::find()) {
        engine::RaycastHit hit;
        // Not onto the player's own capsule, nor onto trigger areas.
        if (w->raycast(pos + Vector3::up() * step, Vector3::down(), hit, 5.0f,
                       engine::PhysicsWorld::DefaultRaycastLayers & layers, engine::QueryTriggerInteraction::Ignore))
            pos = hit.point;
    }
    Vector3 fwd = target->forward();
    Vector3 up = target->up();
    // The body faces the same way first: the rigs are its children.
    rotate(fwd, 1.0f);
    transform()->setPosition(pos);
    if (CameraRig* rig = activeCamera()) {
        // The rig gets the target's full direction, pitch included, which the body leaves out; the
        // sync then lets the rig take over the rotation just written.
        rig->transform()->setRotation(Quaternion::lookRotation(fwd, up));
        rig->syncFromTransform();
    }
    // Reset with the position, or the smoothing in fixedUpdate would pull the height back towards
    // the old place.
    groundPos = toMap(pos);
    gravity = Vector3::zero();
    ground = engine::Ref<engine::Rigidbody>();
    smoothSpeed = Vector3::zero();
}

void Player::fixedUpdate() {
    float dt = engine::Time::fixedDeltaTime();
    engine::Transform* t = transform();
    Vector3 fwd = horizontal(t->forward());
    Vector3 right = Vector3::cross(Vector3::up(), fwd);
    InputManager* in = InputManager::instance;
    float h = in ? in->getHorizontal() : 0.0f;
    float v = in ? in->getVertical() : 0.0f;
    // Diagonal input of (1, 1) has length 1.41 and is cut to 1, so walking diagonally is no
    // faster.
    dir = Vector3::clampMagnitude(right * h + fwd * v, 1.0f);
    Vector3 target = dir * speed * (superSpeed ? 10.0f : 1.0f);
    // Closes a fixed share of the gap each step: with smooth = 5 and a target of 4, the speed goes
    // 0, 0.8, 1.44. The lower bound of 1 prevents overshoot and division by zero.
    smoothSpeed += (target - smoothSpeed) / std::max(1.0f, smooth);

    Vector3 p0 = t->position();
    Vector3 p = p0;
    // Carries the player along with the body it stood on in the previous step, at that body's
    // speed under the feet.
    if (engine::Rigidbody* g = ground.get()) p += g->getPointVelocity(p0) * dt;
    Vector3 next = p + (gravity + smoothSpeed) * dt;
    engine::PhysicsWorld* w = engine::PhysicsWorld::find();
    // Despite its name, gravity is the fall speed gathered so far; this step's share takes effect
    // in the next step.
    gravity += (w ? w->gravity() : Vector3(0.0f, -9.81f, 0.0f)) * dt;
    // Forgotten every step; only a ground hit on a rigid body below sets it again.
    ground = engine::Ref<engine::Rigidbody>();

    engine::RaycastHit hit;
    // The ray starts one step above the feet and ends one step below, so with 0.4 the player
    // follows ground up to 0.4 higher or lower.
    if (w && w->raycast(p0 + Vector3::up() * step, Vector3::down(), hit, 2.0f * step, layers,
                        engine::QueryTriggerInteraction::Ignore)) {
        // Covers a third of the way each step, so a 0.3 kerb leaves 0.2, then 0.13 to climb
        // instead of a jump.
        groundPos += (toMap(hit.point) - groundPos) / 3.0;
        next.y = toScene(groundPos).y;
        if (hit.rigidbody) ground = hit.rigidbody;
        gravity = Vector3::zero();
    } else if (w && !w->raycast(p0 + Vector3::up() * step, Vector3::down(), hit, kGroundSearch, layers,
                                 engine::QueryTriggerInteraction::Ignore)) {
        // Nothing at all below: the ground here has not streamed in yet (or the map has a hole).
        // Falling now would drop the player out of the world for good, so it waits where it is.
        if (!waitingForGround_) engine::Log::info("No ground under the player yet: waiting for it");
        waitingForGround_ = true;
        gravity = Vector3::zero();
        next.y = p0.y;
        // Keeping this at the feet lets the smoothing begin from the player's real height once
        // ground is found.
        groundPos = toMap(p0);
    } else {
        // Ground lies below but out of step reach, or there is no physics world: gravity keeps
        // building up and the player falls.
        waitingForGround_ = false;
        groundPos = toMap(p0);
    }
    // The controller stops at walls; what it could not go stays behind.
    if (engine::CharacterController* c = collider.get()) c->move(next - p0);
    else t->setPosition(next);

    if (engine::Animator* a = anim.get()) {
        // The controller's resulting velocity, not the wished one, so walking against a wall does
        // not play as walking.
        Vector3 vel = getSpeed();
        float ref = animRefSpeed != 0.0f ? animRefSpeed : 1.0f;
        a->setFloat("SpeedX", Vector3::dot(vel, right) / ref);
        a->setFloat("SpeedY", Vector3::dot(vel, fwd) / ref);
    }
}

void Player::update() {
    if (InputManager* in = InputManager::instance) {
        if (in->getButton("SuperSpeed")) superSpeed = !superSpeed;
        if (in->getButton("Camera")) updateCamera(cameraMode == 1 ? 0 : 1);
        if (in->getButton("Door")) wantEnter_ = true;
    }
    applySkins();
    trySitDown();
}

void Player::lateUpdate() {
    // After every update: the vehicle must not read this frame's button again once seated.
    if (wantEnter_) {
        wantEnter_ = false;
        enterNearestVehicle();
    }
}

bool Player::enterNearestVehicle() {
    // Someone already driving cannot get into another vehicle.
    if (DrivableVehicle::actual) return false;
    DrivableVehicle* best = nullptr;
    // Serves as the reach and then as the best distance so far; a vehicle exactly at enterDistance
    // still counts, and of two equally near the later one wins.
    float bestDistance = enterDistance;
    Vector3 at = transform()->position();
    for (DrivableVehicle* v : engine::findObjectsOfType<DrivableVehicle>()) {
        engine::Transform* door = v->doorPos ? v->doorPos.get() : (v->exitPos ? v->exitPos.get() : v->transform());
        // The door answers from either side of the vehicle: the point mirrored across its centre line
        // counts as well, so a player walking up to the side it sees gets in there too.
        engine::Transform* body = v->transform();
        // A door at local x = -1 is also tried at x = 1, and the nearer of the two points counts.
        Vector3 local = body->inverseTransformPoint(door->position());
        Vector3 otherSide = body->transformPoint({-local.x, local.y, local.z});
        float d = std::min(Vector3::distance(door->position(), at), Vector3::distance(otherSide, at));
        if (d <= bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    if (!best) return false;
    best->enterAsPlayer();
    return true;
}

void Player::applySkins() {
    for (PlayerSkins& slot : skins) {
        if (engine::Renderer* r = slot.colorMesh.get()) {
            // A slot with a colour mesh uses its index as a place on the colour range: index 2 of
            // 5 skins gives 2 / 4 = 0.5. One skin or none gives 0.
            float n = static_cast<float>(slot.skins.size()) - 1.0f;
            float at = n > 0.0f ? static_cast<float>(slot.actual) / n : 0.0f;
            if (auto m = r->material()) m->setColor(slot.colors.evaluate(at));
            continue;
        }
        // The first-person view would look at the inside of the hair.
        bool hide = slot.name == "hair" && cameraMode == 0 && !forceShowSkins;
        // At most the skin at index actual is shown; an index outside the list hides them all.
        for (size_t i = 0; i < slot.skins.size(); ++i) {
            engine::GameObject* o = slot.skins[i].get();
            bool shown = !hide && static_cast<int>(i) == slot.actual;
            // Only changes: switching objects wakes and sleeps their renderers.
            if (o && o->activeSelf() != shown) o->setActive(shown);
        }
    }
}

// --- profile -----------------------------------------------------------------------------------------

bool Player::findSpawn(Vector3& position, Quaternion& rotation) {
    // Takes the first start found. With none the arguments stay untouched, so the caller's own
    // pose remains its default.
    for (WorldObject* w : engine::findObjectsOfType<WorldObject>()) {
        if (w->type != WorldObjectType::PlayerStart) continue;
        position = w->transform()->position();
        rotation = w->transform()->rotation();
        return true;
    }
    return false;
}

void Player::loadFromProfile() {
    SavedBehaviour::loadFromProfile();
    Vector3 spawnPos = transform()->position();
    Quaternion spawnRot = transform()->rotation();
    findSpawn(spawnPos, spawnRot);
    Vector3 spawnMap = toMap(spawnPos).toVector3();

    Vector3 pos = spawnPos;
    Quaternion view = spawnRot;
    int sit = -1;
    if (ProfileStore* profile = ProfileManager::currentStore()) {
        // A pose from another map means nothing here, so the start pose and an empty seat are
        // written first and the reads below pick them up.
        if (profile->isOtherMap()) {
            profile->setVector3(posKey, spawnMap);
            profile->setQuaternion(rotKey, spawnRot);
            profile->setInt(sitKey, -1);
        }
        Vector3 stored = profile->getVector3(posKey, spawnMap);
        Quaternion storedView = profile->getQuaternion(rotKey, spawnRot);
        // A damaged pose would put the player nowhere: the spawn point it is.
        if (!stored.isFinite()) {
            engine::Log::error("Invalid player position in the profile; the player starts at the map's start");
            stored = spawnMap;
        }
        // One infinite or NaN component makes the whole sum non-finite, so a single test covers
        // all four. A rotation of almost zero length could not be normalised.
        if (!std::isfinite(storedView.x + storedView.y + storedView.z + storedView.w) ||
            Quaternion::dot(storedView, storedView) < 1e-6f)
            storedView = spawnRot;
        pos = toScene(Vector3D(stored));
        view = storedView.normalized();
        for (PlayerSkins& slot : skins) slot.actual = profile->getInt(skinPrefix + slot.name, slot.actual);
        sit = profile->getInt(sitKey, -1);
    }
    // Placed one unit higher, from where fixedUpdate lets the player settle onto the ground.
    pos += Vector3::up();
    // The body stands upright and unturned; the saved rotation is the view's and goes to the rig.
    transform()->setPositionAndRotation(pos, Quaternion::identity());
    if (CameraRig* rig = activeCamera()) {
        rig->transform()->setRotation(view);
        rig->syncFromTransform();
    }
    groundPos = toMap(pos);
    gravity = Vector3::zero();
    ground = engine::Ref<engine::Rigidbody>();
    pendingSit_ = sit;
    pendingFrames_ = 0;
    // A vehicle that is already there is entered at once; otherwise update goes on trying.
    trySitDown();
    logPosition("Load Player ", pos);
}

void Player::trySitDown() {
    if (pendingSit_ < 0) return;
    VehicleUnit* unit = VehicleFleet::instance ? VehicleFleet::instance->findLiveUnit(pendingSit_, 0) : nullptr;
    if (auto* v = dynamic_cast<DrivableVehicle*>(unit)) {
        pendingSit_ = -1;
        // The request is cleared before entering, so it is used only once.
        v->enterAsPlayer();
    } else if (++pendingFrames_ > sitWaitFrames) {
        // Reached on the 301st failed try, counting the one made by loadFromProfile.
        engine::Log::warning("The vehicle the player sat in is gone; the player stays on foot");
        pendingSit_ = -1;
    }
}

void Player::saveToProfile() {
    SavedBehaviour::saveToProfile();
    Vector3 pos = transform()->position();
    logPosition("Save Player ", pos);
    ProfileStore* profile = ProfileManager::currentStore();
    if (!profile) return;
    profile->setVector3(posKey, toMap(pos).toVector3());
    CameraRig* rig = activeCamera();
    // The view's rotation is saved rather than the body's, matching what loadFromProfile gives
    // back to the rig.
    profile->setQuaternion(rotKey, rig ? rig->transform()->rotation() : transform()->rotation());
    for (const PlayerSkins& slot : skins) profile->setInt(skinPrefix + slot.name, slot.actual);
    // -1 means on foot; trySitDown ignores negative values.
    int sit = -1;
    if (DrivableVehicle* v = DrivableVehicle::actual)
        if (VehicleGroup* g = v->group()) sit = g->ownIndex();
    // A seat still waiting for its vehicle is kept.
    if (sit < 0 && pendingSit_ >= 0) sit = pendingSit_;
    profile->setInt(sitKey, sit);
}
