/*
 * Couples trailers to this unit, either on request or when update() finds a kingpin near the
 * anchor. connectTrailer() shifts the trailer onto the anchor, links both units through their
 * `connected` fields and starts a coroutine that adds the physics joint a frame later.
 * disconnectTrailer() takes all of that back and remembers the trailer in lastCoupled, so that
 * update() does not grab it again at once. The two `connected` fields have to change together, or
 * one unit would look coupled and the other free.
 */
#include "vehicles/trailer/TrailerCoupler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/trailer/CouplingAnchor.h"
#include "vehicles/trailer/TrailerUnit.h"
#include "core/tutorial/TutorialHost.h"

using namespace engine;

// Anchors and the current coupling are not copied; a copy's anchors list themselves when they are
// enabled.
TrailerCoupler::TrailerCoupler(const TrailerCoupler& other)
    : Cloneable<TrailerCoupler>(other),
      trailerAngleLimit(other.trailerAngleLimit),
      trailerRotationLimit(other.trailerRotationLimit) {}

void TrailerCoupler::addAnchor(CouplingAnchor* a) {
    if (std::find(anchors.begin(), anchors.end(), Ref<CouplingAnchor>(a)) == anchors.end()) anchors.emplace_back(a);
}

void TrailerCoupler::removeAnchor(CouplingAnchor* a) {
    // Drops references to destroyed anchors along the way.
    std::erase_if(anchors, [a](const Ref<CouplingAnchor>& r) { return r.get() == a || !r; });
}

// The first listed anchor counts. The child search steps in when the list is empty or its first
// entry is gone, and may still give null.
CouplingAnchor* TrailerCoupler::getCouplingAnchor() const {
    if (!anchors.empty() && anchors.front()) return anchors.front().get();
    return getComponentInChildren<CouplingAnchor>();
}

VehicleUnit* TrailerCoupler::coupledTrailer() const { return connected.get(); }

Transform* TrailerCoupler::couplingAnchor() const {
    CouplingAnchor* a = getCouplingAnchor();
    return a ? a->transform() : nullptr;
}

// False when the unit is not a TrailerUnit. True means the coupling has begun; its joint follows a
// frame later.
bool TrailerCoupler::connectTrailer(VehicleUnit* trailer) {
    auto* t = dynamic_cast<TrailerUnit*>(trailer);
    if (!t) return false;
    connectTrailer(t);
    return true;
}

void TrailerCoupler::update() {
    CouplingAnchor* a = getCouplingAnchor();
    if (!a || connected) return;
    // Only the player's combinations out in the world: a trailer that belongs to no live set of the
    // fleet (an AI vehicle's fixed trailer, a showroom model) is never picked up.
    VehicleFleet* fleet = VehicleFleet::instance;
    if (!fleet) return;
    Vector3 at = a->transform()->position();
    for (const Ref<VehicleSet>& set : fleet->vehiclesInstances) {
        if (!set || !set->vehicles) continue;
        for (const Ref<VehicleUnit>& unit : *set->vehicles) {
            auto* trailer = dynamic_cast<TrailerUnit*>(unit.get());
            if (!trailer || trailer->connected) continue;
            Transform* kingpin = trailer->trailerAnchor();
            // A unit can be trailer and coupler in one, and must not be hitched to itself.
            if (!kingpin || trailer->getComponent<TrailerCoupler>() == this) continue;
            float d = Vector3::distance(kingpin->position(), at);
            // Right after uncoupling the kingpin still sits on the anchor, at a distance near 0,
            // so lastCoupled blocks that trailer. Once it is coupleDistance or more away the block
            // is lifted, and the next approach couples it again.
            if (d < coupleDistance) {
                if (lastCoupled.get() != trailer) {
                    TutorialHost::notify("TrailerConnected");
                    connectTrailer(trailer);
                    lastCoupled = trailer;
                    return;
                }
            } else if (lastCoupled.get() == trailer) {
                lastCoupled = nullptr;
            }
        }
    }
}

void TrailerCoupler::connectTrailer(TrailerUnit* trailer) {
    if (!trailer) return;
    // One trailer per coupler, and one coupler per trailer.
    if (connected && connected.get() != trailer) disconnectTrailer();
    // Comes before the new link is set, since the other coupler clears trailer->connected. It also
    // notes the trailer as its lastCoupled and so does not take it straight back.
    if (TrailerCoupler* other = trailer->connected.get(); other && other != this) other->disconnectTrailer();
    Log::info("Connect ", gameObject()->name(), " - ", trailer->gameObject()->name());
    CouplingAnchor* a = getCouplingAnchor();
    trailer->hideSupport();
    if (Transform* kingpin = trailer->trailerAnchor(); a && kingpin) {
        Transform* t = trailer->transform();
        // Moves the whole trailer by the gap between the two points: an anchor at z -4 and a
        // kingpin at z -3.5 give a shift of -0.5. The trailer's rotation is kept, so it may couple
        // at an angle.
        t->setPosition(t->position() + (a->transform()->position() - kingpin->position()));
    }
    // Kept relative to this unit, so the pose still fits if the unit moves before the joint is
    // made.
    coupledPosition_ = transform()->inverseTransformPoint(trailer->transform()->position());
    coupledRotation_ = Quaternion::inverse(transform()->rotation()) * trailer->transform()->rotation();
    connected = trailer;
    trailer->connected = this;
    // Coupling the same trailer again skips the disconnect above, so its old joint and any pending
    // setup are cleared here; otherwise there would be two joints.
    removeJoint();
    if (setup_) stopCoroutine(setup_);
    setup_ = startCoroutine(jointSetupRoutine(trailer));
}

Coroutine TrailerCoupler::jointSetupRoutine(Ref<TrailerUnit> trailer) {
    Ref<CouplingAnchor> a = getCouplingAnchor();
    co_await nextFrame();
    // Forgotten as soon as the wait is over, so that nobody stops a routine that is already
    // finishing.
    setup_ = {};
    // Uncoupled (or coupled to another trailer) in the meantime: no joint is left behind.
    TrailerUnit* t = trailer.get();
    if (!t || connected.get() != t || !a) co_return;
    Rigidbody* body = t->body ? t->body.get() : t->getComponent<Rigidbody>();
    if (!body) co_return;
    // Back where coupling put it, moving with this unit, so that the joint starts at rest instead of
    // snapping a trailer that sagged (or fell) during the frame between back onto the hitch.
    if (!body->isKinematic()) {
        t->transform()->setPositionAndRotation(transform()->transformPoint(coupledPosition_),
                                               transform()->rotation() * coupledRotation_);
        // Takes the velocity of the nearest body at or above this object, or zero if there is
        // none.
        const Rigidbody* own = getComponentInParent<Rigidbody>();
        body->setVelocity(own ? own->velocity() : Vector3::zero());
        body->setAngularVelocity(own ? own->angularVelocity() : Vector3::zero());
    }
    Vector3 local = transform()->inverseTransformPoint(a->transform()->position());
    joint_ = addTrailerJoint(gameObject(), body, local, trailerAngleLimit, trailerRotationLimit);
}

// Shared with FixedTrailerJoint. The locked motions hold the trailer to the anchor point, while
// turning about the joint's Y axis stays free so the combination can bend. About X it may turn by
// angleLimit either way, about Z by rotationLimit; limits of 120 and 22 allow -120 to 120 and 22.
// The two bodies still collide with each other.
ConfigurableJoint* TrailerCoupler::addTrailerJoint(GameObject* towing, Rigidbody* trailer, Vector3 localAnchor,
                                                   float angleLimit, float rotationLimit) {
    auto* j = towing->addComponent<ConfigurableJoint>();
    j->setConnectedBody(trailer);
    j->setAnchor(localAnchor);
    j->setXMotion(ConfigurableJointMotion::Locked);
    j->setYMotion(ConfigurableJointMotion::Locked);
    j->setZMotion(ConfigurableJointMotion::Locked);
    j->setAngularXMotion(ConfigurableJointMotion::Limited);
    j->setAngularXLimits(-angleLimit, angleLimit);
    j->setAngularYMotion(ConfigurableJointMotion::Free);
    j->setAngularZMotion(ConfigurableJointMotion::Limited);
    j->setAngularZLimit(rotationLimit);
    j->setEnableCollision(true);
    return j;
}

void TrailerCoupler::removeJoint() {
    if (ConfigurableJoint* j = joint_.get()) {
        // Off at once, gone at the end of the frame: no physics step in between still pulls.
        j->setEnabled(false);
        destroy(j);
    }
    joint_ = nullptr;
}

void TrailerCoupler::disconnectTrailer() {
    TrailerUnit* trailer = connected.get();
    if (!trailer) {
        connected = nullptr;
        return;
    }
    Log::info("Disconnect ", gameObject()->name(), " - ", trailer->gameObject()->name());
    trailer->showSupport();
    lastCoupled = trailer;
    // Uncoupling can come before the joint exists, and the waiting setup is then cancelled.
    if (setup_) stopCoroutine(setup_);
    setup_ = {};
    removeJoint();
    trailer->connected = nullptr;
    connected = nullptr;
}

void TrailerCoupler::onDestroy() {
    // Clears the back link only if it still points here, so a trailer now held by another coupler
    // keeps its own.
    if (TrailerUnit* t = connected.get(); t && t->connected.get() == this) t->connected = nullptr;
    connected = nullptr;
}
