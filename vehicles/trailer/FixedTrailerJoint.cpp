/*
 * Spawns a trailer for an AI vehicle, seats and joins it, then hides, restores and destroys it
 * along with the vehicle. start() does the setup and stores the result in spawnedTrailer, which
 * the enable, disable and destroy handlers work on; until then they find nothing to do. Enabling
 * again seats the trailer anew but adds no second joint.
 */
#include "vehicles/trailer/FixedTrailerJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "roads/AiAnchorMarker.h"
#include "vehicles/traffic/AiDriver.h"
#include "vehicles/traffic/TrafficObstacleVolume.h"
#include "vehicles/trailer/TrailerCoupler.h"

using namespace engine;

// spawnedTrailer is left out: a copy holding it would destroy the first vehicle's trailer in
// onDestroy().
FixedTrailerJoint::FixedTrailerJoint(const FixedTrailerJoint& other)
    : Cloneable<FixedTrailerJoint>(other),
      trailer(other.trailer),
      anchor(other.anchor),
      trailerAngleLimit(other.trailerAngleLimit),
      trailerRotationLimit(other.trailerRotationLimit) {}

void FixedTrailerJoint::start() {
    GameObject* tpl = trailer.get();
    if (!tpl) return;
    GameObject* t = instantiate(tpl, transform()->position(), transform()->rotation());
    // Stored before the marker check, so a trailer that cannot be joined is still hidden and
    // destroyed with the vehicle.
    spawnedTrailer = t;
    AiAnchorMarker* marker = t->getComponentInChildren<AiAnchorMarker>(true);
    if (!marker || !marker->anchor) {
        Log::error("Trailer ", t->name(), " of ", gameObject()->name(), " has no anchor marker");
        return;
    }
    if (connectTrailer(*marker)) joinObstacleVolume(*marker);
}

bool FixedTrailerJoint::connectTrailer(AiAnchorMarker& marker) {
    GameObject* t = spawnedTrailer.get();
    Transform* at = anchor ? anchor->transform() : nullptr;
    auto* body = t ? t->getComponent<Rigidbody>() : nullptr;
    if (!at || !body) return false;
    Transform* tt = t->transform();
    // Rotation first, because turning the trailer moves its coupling point. The offset is measured
    // afterwards: a vehicle anchor at z -2 and a marker anchor at z 1 shift the trailer by -3.
    tt->setRotation(transform()->rotation());
    tt->setPosition(tt->position() + (at->position() - marker.anchor->transform()->position()));
    body->setPosition(tt->position());
    body->setRotation(tt->rotation());
    TrailerCoupler::addTrailerJoint(gameObject(), body, transform()->inverseTransformPoint(at->position()),
                                    trailerAngleLimit, trailerRotationLimit);
    return true;
}

// The driver's obstacle volume takes the trailer's box in, so the boxes laid along the truck's path
// are as long as truck and trailer together.
void FixedTrailerJoint::joinObstacleVolume(AiAnchorMarker& marker) {
    GameObject* box = marker.aiObject.get();
    if (!box) return;
    TrafficObstacleVolume* volume = nullptr;
    // The driver's own volume wins; the search below it also looks at inactive children.
    if (AiDriver* driver = getComponent<AiDriver>()) volume = driver->aiObject.get();
    if (!volume) volume = gameObject()->getComponentInChildren<TrafficObstacleVolume>(true);
    if (volume) volume->addObject(box);
}

// A pooled AI truck takes its trailer into the pool with it and brings it out again behind it.
void FixedTrailerJoint::onDisable() {
    if (GameObject* t = spawnedTrailer.get()) t->setActive(false);
}

void FixedTrailerJoint::onEnable() {
    GameObject* t = spawnedTrailer.get();
    // On the first enable start() has not made a trailer yet, and one that is already active keeps
    // its place.
    if (!t || t->activeSelf()) return;
    if (AiAnchorMarker* marker = t->getComponentInChildren<AiAnchorMarker>(true); marker && marker->anchor) {
        Transform* at = anchor ? anchor->transform() : nullptr;
        Transform* tt = t->transform();
        if (at) {
            tt->setRotation(transform()->rotation());
            tt->setPosition(tt->position() + (at->position() - marker->anchor->transform()->position()));
        }
        if (auto* body = t->getComponent<Rigidbody>()) {
            body->setPosition(tt->position());
            body->setRotation(tt->rotation());
            // Speed from before the pool must not carry over into the new place.
            body->setVelocity(Vector3::zero());
            body->setAngularVelocity(Vector3::zero());
        }
    }
    // Activated last, so the trailer does not appear at its old place, away from the vehicle.
    t->setActive(true);
}

void FixedTrailerJoint::onDestroy() {
    if (GameObject* t = spawnedTrailer.get()) destroy(t);
    spawnedTrailer = nullptr;
}
