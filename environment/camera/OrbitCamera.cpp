/*
 * Orbits an anchor fixed beside the rig, usually under a vehicle, and keeps the camera out of
 * obstacles. Each late update turns input into angles and distance, derives a camera point, lets
 * probe() slide it along the view line, and raises the pitch while overlaps() still reports
 * contact. The rig then takes the pose and the game camera is placed looking at the anchor.
 * Throughout, f points from the camera towards the target, so -f leads outwards.
 */
#include "environment/camera/OrbitCamera.h"

#include <array>
#include <cmath>

#include "core/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "environment/camera/GameCamera.h"
#include "vehicles/unit/VehicleUnit.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// What the camera keeps out of. The layer table has no "Block"/"IgnoreBlock": terrain and walls
// stand in for them.
int32_t obstacleMask() {
    static const int32_t mask =
        engine::LayerMask::getMask({"Default", "Extern", "Block", "IgnoreBlock", "Terrain", "Wall"});
    return mask;
}

// One buffer for every orbit camera: the sweeps run on the frame thread one at a time.
std::array<engine::RaycastHit, OrbitCamera::sweepHits>& hitBuffer() {
    static std::array<engine::RaycastHit, OrbitCamera::sweepHits> hits;
    return hits;
}

// Drops the tilt, so the orbit follows a vehicle's heading but not its pitch or roll. A vertical
// vector has no heading and falls back to world forward instead of normalizing zero.
Vector3 horizontal(Vector3 v) {
    Vector3 h{v.x, 0.0f, v.z};
    return h.sqrMagnitude() > 1e-8f ? h.normalized() : Vector3::forward();
}

}  // namespace

OrbitCamera* OrbitCamera::create(engine::Transform* parent, float height, float orbitDistance, const std::string& name) {
    auto* o = engine::GameObject::create(name, parent);
    // Switched off before the component is added, so the distances are in place before onEnable
    // can run. The object is returned still off and must be activated by the caller.
    o->setActive(false);
    o->transform()->setLocalPositionAndRotation({0.0f, height, 0.0f}, Quaternion::identity());
    auto* rig = o->addComponent<OrbitCamera>();
    rig->distance = orbitDistance;
    rig->targetDistance = orbitDistance;
    return rig;
}

void OrbitCamera::setOrbit(float x, float y, float distanceToTarget) {
    rotationX = x;
    rotationY = y;
    targetDistance = distanceToTarget;
}

void OrbitCamera::onEnable() {
    CameraRig::onEnable();
    followed_ = static_cast<engine::Component*>(gameObject()->getComponentInParent<VehicleUnit>(true));
    // The rig moves itself every frame, so it cannot serve as its own orbit centre. The anchor is
    // a sibling that marks the rig's starting place and travels with the parent; it is made once
    // and reused on later enables.
    if (!anchor_) {
        engine::Transform* parent = transform()->parent();
        auto* a = engine::GameObject::create("Follow", parent);
        a->transform()->setPositionAndRotation(transform()->position(), transform()->rotation());
        anchor_ = a->transform();
    }
    mountGameCamera(transform());
}

// Pitch applies first, about the local right axis, then the base heading, then the orbit yaw about
// world up. As the base heading is horizontal, the two yaws simply add up.
Quaternion OrbitCamera::probeRotation(float pitch) const {
    return Quaternion::angleAxis(rotationX, Vector3::up()) * Quaternion::lookRotation(baseForward_) *
           Quaternion::angleAxis(pitch, Vector3::right());
}

void OrbitCamera::resetView() {
    CameraRig::resetView();
    input_ = Vector3::zero();
    rotationX = 0.0f;
    rotationY = startAngleY;
    targetDistance = distance;
    engine::Transform* a = anchor_.get();
    Vector3 target = a ? a->position() : transform()->position();
    baseForward_ = notAlign ? Vector3::forward() : horizontal(a ? a->forward() : transform()->forward());
    Quaternion q = probeRotation(rotationY);
    transform()->setPositionAndRotation(target - (q * Vector3::forward()) * targetDistance, q);
    // The rig is moved before the camera because the camera may be its child and would be dragged
    // along afterwards.
    placeCamera(transform()->position(), target);
}

VehicleUnit* OrbitCamera::followed() const { return static_cast<VehicleUnit*>(followed_.get()); }

// Towing and towed units count as own too, so a trailer does not push the camera in as an obstacle
// would. Without a followed vehicle nothing is own.
bool OrbitCamera::ownsCollider(const engine::GameObject* o) const {
    const VehicleUnit* mine = followed();
    if (!mine || !o) return false;
    const VehicleUnit* unit = o->getComponentInParent<VehicleUnit>(true);
    return unit && (unit == mine || mine->isInCombinationWith(unit));
}

// Moves p along the view line only, so the viewing direction stays the same. Own bodies push it
// outwards and end the search; otherwise foreign obstacles and terrain pull it in towards the
// target.
void OrbitCamera::probe(Vector3 target, Vector3 f, Vector3& p) const {
    engine::PhysicsWorld* w = engine::PhysicsWorld::find();
    if (!w) return;
    auto& hits = hitBuffer();
    const auto triggers = engine::QueryTriggerInteraction::Ignore;
    // Own combination: sweep towards the camera point from far behind it, against the combination's
    // own bodies only (the world cuts the sweep to where they are); the last own hit is where the
    // camera leaves the vehicle again.
    float d0 = 0.0f;
    bool ownFound = false;
    Vector3 start = p - f * sweepLength;
    if (const VehicleUnit* mine = followed()) {
        std::array<const engine::Rigidbody*, 16> bodies{};
        int count = 0;
        int steps = 0;
        // Walks from the head of the chain through the towed units. At most 16 bodies fit the
        // buffer, and the step limit ends the walk even if units without bodies formed a loop.
        for (const VehicleUnit* u = mine->headOfChain(); u && count < static_cast<int>(bodies.size()) && steps < 64;
             u = u->towedUnit(), ++steps)
            if (const engine::Rigidbody* b = u->body.get()) bodies[static_cast<size_t>(count++)] = b;
        engine::PhysicsWorld::CastFilter own;
        own.onlyBodies = bodies.data();
        own.onlyBodyCount = count;
        int n = count ? w->sphereCastNonAlloc(start, radius, f, hits.data(), sweepHits, sweepLength, obstacleMask(),
                                              triggers, own)
                      : 0;
        for (int i = 0; i < n; ++i) {
            const auto& h = hits[static_cast<size_t>(i)];
            if (!h.collider || !ownsCollider(h.collider->gameObject())) continue;
            if (!ownFound || h.distance > d0) d0 = h.distance;
            ownFound = true;
        }
    }
    Vector3 a = start + f * d0;
    // The sweep ends at p, so a shorter hit lies further out: with a sweep of 20 and the last own
    // hit at 15, the camera moves 5 away from the target.
    if (ownFound && Vector3::dot(p - a, f) > 0.0f) {
        p = a;
        return;
    }
    // Obstacles between the target and the camera point: the nearest one that is not our own. The
    // terrain takes a ray (a sphere swept over a height field tests every triangle under its path),
    // pulled back to where the sphere would touch the ground's plane.
    float length = (p - target).magnitude();
    if (length <= 1e-4f) return;
    engine::PhysicsWorld::CastFilter solid;
    solid.skipHeightfields = true;
    int n = w->sphereCastNonAlloc(target, radius, -f, hits.data(), sweepHits, length, obstacleMask(), triggers, solid);
    bool found = false;
    float best = 0.0f;
    for (int i = 0; i < n; ++i) {
        const auto& h = hits[static_cast<size_t>(i)];
        // With no own hit d0 is 0, so this drops hits at distance 0, where the sweep already
        // starts in contact.
        if (h.distance <= d0 || !h.collider || ownsCollider(h.collider->gameObject())) continue;
        if (!found || h.distance < best) best = h.distance;
        found = true;
    }
    engine::PhysicsWorld::CastFilter ground;
    ground.onlyHeightfields = true;
    engine::RaycastHit g;
    // The ray reaches four radii past the nearest obstacle or camera point, matching the largest
    // pull-back that the 0.25 floor below allows.
    float reach = found ? best : length;
    if (w->raycast(target, -f, g, reach + radius * 4.0f, obstacleMask(), triggers, ground)) {
        float facing = std::max(std::fabs(Vector3::dot(f, g.normal)), 0.25f);
        // At a slant the sphere touches the plane before its centre line does: radius 0.3, facing
        // 0.5 and a hit at 10 give 10 - 0.6 = 9.4.
        float touch = std::max(0.0f, g.distance - radius / facing);
        if (touch > d0 && (!found || touch < best)) {
            best = touch;
            found = true;
        }
    }
    Vector3 b = target - f * best;
    // Only ever moves the camera closer; a touch point beyond p leaves it alone.
    if (found && Vector3::dot(p - b, -f) > 0.0f) p = b;
}

bool OrbitCamera::overlaps(Vector3 p) const {
    engine::PhysicsWorld* w = engine::PhysicsWorld::find();
    // Uses a radius reduced by radiusCorrection, so that a camera which probe() left resting
    // against a surface need not count as stuck in it.
    return w && w->checkSphere(p, radius - radiusCorrection, obstacleMask(), engine::QueryTriggerInteraction::Ignore);
}

void OrbitCamera::placeCamera(Vector3 p, Vector3 target) {
    GameCamera* cam = GameCamera::existing();
    if (!cam) return;
    engine::Transform* t = cam->transform();
    t->setPosition(p);
    Vector3 look = target - p;
    // A camera sitting on the target has no direction to look in and keeps its rotation.
    if (look.sqrMagnitude() > 1e-8f) t->setRotation(Quaternion::lookRotation(look, Vector3::up()));
}

void OrbitCamera::lateUpdate() {
    if (InputManager* in = InputManager::instance) input_ = in->getCameraInput();
    rotationX += input_.x * mouseSensitivity;
    rotationY = engine::Mathf::clamp(rotationY - input_.y * mouseSensitivity, minAngle, maxAngle);
    targetDistance = engine::Mathf::clamp(targetDistance - input_.z, minTargetDistance, maxTargetDistance);

    engine::Transform* a = anchor_.get();
    Vector3 target = a ? a->position() : transform()->position();
    baseForward_ = notAlign ? Vector3::forward() : horizontal(a ? a->forward() : transform()->forward());

    auto pointAt = [&](float pitch, Vector3& f) {
        f = probeRotation(pitch) * Vector3::forward();
        return target - f * targetDistance;
    };
    Vector3 f;
    Vector3 p = pointAt(rotationY, f);
    int raises = 0;
    bool blocked = false;
    // Each blocked attempt raises the pitch and starts again from the full distance. The raise
    // stays in rotationY, so the next frame continues from it and clamps it.
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        probe(target, f, p);
        if (!overlaps(p)) {
            blocked = false;
            break;
        }
        rotationY += rotationCorrection;
        ++raises;
        p = pointAt(rotationY, f);
        blocked = true;
    }
    // Halving steps look for the smallest raise that is free. Raised from 20 to 28 with a
    // correction of 8, it tries 24; if that is blocked 26, and if that is free 25.
    if (raises > 0) {
        float stepSize = rotationCorrection;
        for (int k = 1; k <= refineSteps; ++k) {
            stepSize *= 0.5f;
            rotationY += blocked ? stepSize : -stepSize;
            p = pointAt(rotationY, f);
            probe(target, f, p);
            blocked = overlaps(p);
        }
    }
    lastRaises_ = raises;
    transform()->setPositionAndRotation(p, probeRotation(rotationY));
    placeCamera(p, target);
    input_ = Vector3::zero();
}
