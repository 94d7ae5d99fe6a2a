/*
 * Slaves a trailer to the vehicle at the head of its combination. Each frame update copies the
 * head's states into the trailer's own store, and fixedUpdate drives the trailer's controller from
 * that copy, so braking and parking reach the wheels through the store. On destruction the trailer
 * releases itself from its coupler before the base class cleans up.
 */
#include "vehicles/trailer/TrailerUnit.h"

#include <vector>

#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "vehicles/trailer/TrailerCoupler.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/SimpleVehicleController.h"

using namespace engine;

namespace {
// The states a trailer takes from the head of its combination.
constexpr const char* kFollowed[] = {"breaking", "reverse", "handbrake", "BrakeLight", "RearLight",
                                     "LeftArrowLight", "RightArrowLight", "HalfLight", "SuspendAxis"};
}  // namespace

TrailerUnit::TrailerUnit(const TrailerUnit& other)
    : Cloneable<TrailerUnit, VehicleUnit>(other), anchor(other.anchor), support(other.support) {}

VehicleUnit* TrailerUnit::towingUnit() const {
    TrailerCoupler* c = connected.get();
    return c ? c->getComponent<VehicleUnit>() : nullptr;
}

Transform* TrailerUnit::trailerAnchor() const {
    GameObject* a = anchor.get();
    return a ? a->transform() : nullptr;
}

void TrailerUnit::hideSupport() {
    if (GameObject* leg = support.get()) leg->setActive(false);
}

void TrailerUnit::showSupport() {
    if (GameObject* leg = support.get()) leg->setActive(true);
}

void TrailerUnit::fixedUpdate() {
    ObjectStateStore* st = s.get();
    SimpleVehicleController* c = controller.get();
    if (!c) return;
    bool braking = st && st->getBool("breaking", false);
    // An uncoupled trailer is parked whatever its store says, or if it has no store.
    bool parked = (st && st->getBool("handbrake", false)) || !connected;
    // Thrust and steering stay 0: a trailer only rolls, brakes or holds.
    c->driveStep(0.0f, braking ? 1.0f : 0.0f, 0.0f, parked);
    c->setSuspendAxis(st && st->getBool("SuspendAxis", false));
}

void TrailerUnit::update() {
    VehicleUnit::update();
    ObjectStateStore* st = s.get();
    if (!st) return;
    auto* head = dynamic_cast<DrivableVehicle*>(headOfChain());
    ObjectStateStore* from = head ? head->s.get() : nullptr;
    for (const char* key : kFollowed) st->setBool(key, from ? from->getBool(key, false) : false);
    // Must follow the loop, which has just written false to handbrake along with the other
    // followed states when no drivable head was found.
    if (!from) st->setBool("handbrake", true);
}

void TrailerUnit::onDestroy() {
    // A coupler must not keep a joint to a body that is gone.
    if (TrailerCoupler* c = connected.get(); c && c->connected.get() == this) {
        support = nullptr;  // the leg goes with the trailer: not shown again on the way out
        c->disconnectTrailer();
    }
    VehicleUnit::onDestroy();
}
