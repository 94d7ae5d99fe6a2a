/*
 * Tests parking with physics queries: each physics step moves the area's own box to a separate
 * layer, probes the footprint corners of matching units against that layer alone, and rebuilds the
 * list that contains reads. The owner's valid flag is only passed on to the animator and plays no
 * part in the test. The frame update keeps the box tall and runs the arrow independently of the
 * result.
 */
#include "vehicles/areas/ParkingArea.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/VehicleUnit.h"

using namespace engine;

namespace {
// Corners may touch the box's faces within this much.
constexpr float kTolerance = 0.01f;
}  // namespace

// The copy finds its own box and its own units.
ParkingArea::ParkingArea(const ParkingArea& other)
    : Cloneable<ParkingArea>(other),
      type(other.type),
      box(other.box),
      front(other.front),
      back(other.back),
      arrow(other.arrow),
      arowSpeed(other.arowSpeed),
      arrowSize(other.arrowSize),
      dir(other.dir),
      valid(other.valid) {}

void ParkingArea::start() { ensureStarted(); }

// Runs once, from whichever of start, update or findParked comes first, so the test can be called
// before start. A box that is already set is kept.
void ParkingArea::ensureStarted() {
    if (started_) return;
    started_ = true;
    if (!box) box = getComponentInChildren<BoxCollider>(true);
    tempLayer = LayerMask::nameToLayer("Temp");
    // Layer 8, for example, gives the mask 256. A missing layer gives 0, and findParked then stops
    // before the test.
    tempLayerMask = tempLayer >= 0 ? (1 << tempLayer) : 0;
}

bool ParkingArea::contains(const VehicleUnit* unit) const {
    for (const auto& v : vehicles)
        if (v.get() == unit) return true;
    return false;
}

void ParkingArea::findParked() {
    ensureStarted();
    // Cleared before the checks below, so a missing box, fleet or physics world leaves an empty
    // list and not the last step's units.
    vehicles.clear();
    BoxCollider* b = box.get();
    VehicleFleet* fleet = VehicleFleet::instance;
    PhysicsWorld* world = PhysicsWorld::find();
    if (!b || !fleet || !world || tempLayer < 0) return;
    // For the moment of the test the area's box is the one collider on "Temp".
    GameObject* boxObject = b->gameObject();
    // The box must get this layer back after the loops, so nothing between the two setLayer calls
    // may return early.
    int layer = boxObject->layer();
    boxObject->setLayer(tempLayer);
    for (auto& s : fleet->vehiclesInstances) {
        VehicleSet* set = s.get();
        if (!set || !set->vehicles) continue;
        for (auto& u : *set->vehicles) {
            VehicleUnit* unit = u.get();
            if (!unit || unit->areaType != type) continue;
            BoxCollider* area = unit->boxArea.get();
            if (!area) continue;
            Vector3 c = area->center(), size = area->size();
            // Corners in the unit's local space, at the height of its box centre: a size of 2 by 6
            // about a centre of 0 gives x of -1 and 1, z of -3 and 3.
            const Vector3 corners[4] = {c + Vector3(-size.x / 2, 0, -size.z / 2), c + Vector3(size.x / 2, 0, -size.z / 2),
                                        c + Vector3(-size.x / 2, 0, size.z / 2), c + Vector3(size.x / 2, 0, size.z / 2)};
            bool inside = true;
            for (const Vector3& corner : corners) {
                Vector3 at = area->transform()->transformPoint(corner);
                // Collide makes the query count trigger colliders too. One corner outside is
                // enough to reject the unit.
                if (!world->checkSphere(at, kTolerance, tempLayerMask, QueryTriggerInteraction::Collide)) {
                    inside = false;
                    break;
                }
            }
            if (inside) vehicles.emplace_back(unit);
        }
    }
    boxObject->setLayer(layer);
}

void ParkingArea::fixedUpdate() {
    findParked();
    if (Animator* a = getComponent<Animator>()) a->setBool("valid", valid);
}

void ParkingArea::update() {
    ensureStarted();
    arrowTime += Time::deltaTime() * static_cast<float>(dir);
    BoxCollider* b = box.get();
    if (!b) return;
    Vector3 size = b->size();
    // A hundred metres tall: a unit's height never matters to the test.
    b->setSize({size.x, 100.0f, size.z});
    Vector3 c = b->center();
    float length = size.z;
    Vector3 forward = Vector3::forward();
    if (GameObject* f = front.get()) f->transform()->setLocalPosition(c + forward * (length / 2));
    if (GameObject* k = back.get()) k->transform()->setLocalPosition(c - forward * (length / 2));
    float p = arowSpeed * arrowTime;
    // The arrow wraps by resetting its time, which shows in the next frame because p is already
    // computed. With length 10, size 1 and speed 2, passing 9 sets the time to 0.5, which is 1
    // metre along; running backward below 1 sets it to 4.5, which is 9 metres.
    if (p > length - arrowSize) arrowTime = arrowSize / arowSpeed;
    if (p < arrowSize) arrowTime = (length - arrowSize) / arowSpeed;
    // p counts from the back end while the position is relative to the centre: with length 10, p
    // of 1 lies 4 metres behind it.
    if (GameObject* a = arrow.get()) a->transform()->setLocalPosition(c + forward * (p - length / 2));
}
