#include "vehicles/trailer/FixedTrailerJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "roads/AiAnchorMarker.h"
#include "vehicles/trailer/TrailerCoupler.h"

using namespace engine;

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
    tt->setRotation(transform()->rotation());
    tt->setPosition(tt->position() + (at->position() - marker.anchor->transform()->position()));
    body->setPosition(tt->position());
    body->setRotation(tt->rotation());
    TrailerCoupler::addTrailerJoint(gameObject(), body, transform()->inverseTransformPoint(at->position()),
                                    trailerAngleLimit, trailerRotationLimit);
    return true;
}

void FixedTrailerJoint::joinObstacleVolume(AiAnchorMarker& /*marker*/) {
    // The AI driver's obstacle volume takes in `marker.aiObject` here, so that traffic behind and
    // beside the vehicle keeps clear of its trailer as well. AI drivers carry no obstacle volume
    // yet: until they do, the trailer is avoided only by its own colliders.
}

void FixedTrailerJoint::onDestroy() {
    if (GameObject* t = spawnedTrailer.get()) destroy(t);
    spawnedTrailer = nullptr;
}
