#include "vehicles/trailer/FixedTrailerJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/trailer/TrailerCoupler.h"
#include "vehicles/trailer/TrailerUnit.h"

using namespace engine;

FixedTrailerJoint::FixedTrailerJoint(const FixedTrailerJoint& other)
    : Cloneable<FixedTrailerJoint>(other),
      trailer(other.trailer),
      anchor(other.anchor),
      trailerAngleLimit(other.trailerAngleLimit),
      trailerRotationLimit(other.trailerRotationLimit) {}

namespace {
// The trailer's coupling point: its unit's kingpin, else a child named "Anchor".
Transform* kingpinOf(GameObject* t) {
    if (auto* unit = t->getComponentInChildren<TrailerUnit>(true); unit && unit->trailerAnchor()) return unit->trailerAnchor();
    return t->transform()->find("Anchor");
}
}  // namespace

void FixedTrailerJoint::start() {
    GameObject* tpl = trailer.get();
    Transform* at = anchor ? anchor->transform() : nullptr;
    if (!tpl || !at) return;
    GameObject* t = instantiate(tpl, transform()->position(), transform()->rotation());
    spawnedTrailer = t;
    Transform* kingpin = kingpinOf(t);
    auto* body = t->getComponent<Rigidbody>();
    if (!kingpin || !body) return;
    t->transform()->setPosition(t->transform()->position() + (at->position() - kingpin->position()));
    body->setPosition(t->transform()->position());
    body->setRotation(t->transform()->rotation());
    TrailerCoupler::addTrailerJoint(gameObject(), body, transform()->inverseTransformPoint(at->position()),
                                    trailerAngleLimit, trailerRotationLimit);
}

void FixedTrailerJoint::onDestroy() {
    if (GameObject* t = spawnedTrailer.get()) destroy(t);
    spawnedTrailer = nullptr;
}
