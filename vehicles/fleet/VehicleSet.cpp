#include "core/persistence/ProfileManager.h"
#include "vehicles/fleet/VehicleSet.h"

#include <algorithm>
#include <cmath>

#include "core/persistence/ProfileStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "vehicles/fleet/OrbitRig.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "core/runtime/HostRegistry.h"
#include "core/runtime/PendingWork.h"
#include "vehicles/unit/UnitCoupler.h"
#include "vehicles/unit/VehicleHost.h"
#include "vehicles/unit/VehicleUnit.h"

using namespace engine;

namespace {

constexpr const char* kFolder = "Vehicles/";
// Gap left between two parts that do not couple (a line the catalogue should not hold).
constexpr float kLooseGap = 1.0f;
// The stage's view: turned 200 degrees from the head's heading about the vertical (the front
// quarter), 5 degrees from above.
constexpr float kStageYaw = 200.0f;
constexpr float kStagePitch = 5.0f;

// Front and back of a part along its own forward axis, from its footprint (5 m either way without).
void lengthOf(const VehicleUnit* u, float& front, float& back) {
    front = 2.5f;
    back = -2.5f;
    if (const BoxCollider* box = u ? u->boxArea.get() : nullptr) {
        Vector3 local = u->transform()->inverseTransformPoint(box->transform()->transformPoint(box->center()));
        front = local.z + box->size().z * 0.5f;
        back = local.z - box->size().z * 0.5f;
    }
}

}  // namespace

// A copy is a new combination: its parts are its own to spawn.
VehicleSet::VehicleSet(const VehicleSet& other)
    : Cloneable<VehicleSet, SavedBehaviour>(other),
      VehicleGroup(other),
      id(other.id),
      type(other.type),
      names(other.names),
      uvGroup(other.uvGroup),
      minLevel(other.minLevel),
      value(other.value),
      brandName(other.brandName),
      modelName(other.modelName),
      hp(other.hp),
      speeds(other.speeds),
      compatibleLoads(other.compatibleLoads),
      maxBulk(other.maxBulk),
      maxWeight(other.maxWeight),
      icon(other.icon),
      index(other.index),
      own(other.own),
      saveBits(other.saveBits) {}

std::string VehicleSet::displayName() const { return brandName + " (" + modelName + ")"; }

bool VehicleSet::acceptsLoad(LoadType load) const {
    return std::find(compatibleLoads.begin(), compatibleLoads.end(), load) != compatibleLoads.end();
}

VehicleSet* VehicleSet::createSetFromResources(const std::string& name, int ownIndex) {
    const GameObject* tpl = Resources::load<GameObject>(kFolder + name);
    if (!tpl) {
        Log::error("vehicle ", name, " does not exists!");
        return nullptr;
    }
    GameObject* o = instantiate(tpl);
    auto* set = o->getComponent<VehicleSet>();
    if (!set) {
        Log::error("Resource ", kFolder, name, " holds no vehicle set");
        destroy(o);
        return nullptr;
    }
    set->index = ownIndex;
    set->spawnParts();
    return set;
}

void VehicleSet::spawnParts() {
    if (vehicles) return;
    vehicles.emplace(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const GameObject* tpl = Resources::load<GameObject>(kFolder + names[i]);
        if (!tpl) {
            Log::error("Vehicle part ", names[i], " of ", id, " has no resource");
            continue;
        }
        GameObject* o = instantiate(tpl);
        auto* unit = o->getComponent<VehicleUnit>();
        if (!unit) {
            Log::error("Vehicle part ", names[i], " of ", id, " is no vehicle unit");
            destroy(o);
            continue;
        }
        unit->index = static_cast<int>(i);
        unit->setGroup(this);
        // Parts are out exactly while their set is.
        if (gameObject() && !gameObject()->activeInHierarchy()) o->setActive(false);
        (*vehicles)[i] = unit;
    }
}

VehicleUnit* VehicleSet::part(int i) const {
    if (!vehicles || i < 0 || i >= static_cast<int>(vehicles->size())) return nullptr;
    return (*vehicles)[static_cast<std::size_t>(i)].get();
}

bool VehicleSet::hasParts() const {
    if (!vehicles) return false;
    return std::any_of(vehicles->begin(), vehicles->end(), [](const Ref<VehicleUnit>& u) { return u.alive(); });
}

void VehicleSet::restoreSet() {
    if (!vehicles) spawnParts();
    if (index == -1) return;
    saveBits = 3;
    for (auto& u : *vehicles)
        if (VehicleUnit* unit = u.get()) unit->load();
}

void VehicleSet::loadPose() {
    if (index == -1 || !vehicles) return;
    for (auto& u : *vehicles)
        if (VehicleUnit* unit = u.get()) unit->loadInstance();
}

void VehicleSet::reconnect() {
    if (index == -1 || !vehicles) return;
    for (auto& u : *vehicles)
        if (VehicleUnit* unit = u.get()) unit->loadConnection();
}

void VehicleSet::writeSetRecord() {
    if (index == -1 || saveBits == 0) return;
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    std::string prefix = "Vehicle_" + std::to_string(index);
    p->setString(prefix + "_id", id);
    p->setInt(prefix + "_count", partCount());
}

void VehicleSet::saveSet() {
    if (index == -1 || saveBits == 0) return;
    writeSetRecord();
    if (!vehicles) return;
    for (auto& u : *vehicles)
        if (VehicleUnit* unit = u.get()) {
            unit->save();
            unit->saveInstance();
        }
}

bool VehicleSet::groundBelow() const {
    engine::PhysicsWorld* world = engine::PhysicsWorld::find();
    if (!world || !vehicles) return true;  // no physics to fall in, or nothing to hold
    auto groundUnder = [world](VehicleUnit* unit) {
        engine::Vector3 from = unit->transform()->position() + engine::Vector3::up() * 2.0f;
        for (const engine::RaycastHit& hit : world->raycastAll(from, engine::Vector3::down(), 5000.0f,
                                                                engine::PhysicsWorld::DefaultRaycastLayers,
                                                                engine::QueryTriggerInteraction::Ignore))
            if (!hit.rigidbody) return true;  // bodies (this set's parts, other vehicles) are no ground
        return false;
    };
    for (const auto& u : *vehicles)
        if (VehicleUnit* unit = u.get(); unit && !groundUnder(unit)) return false;
    return true;
}

void VehicleSet::setPartsKinematic(bool on) {
    if (!vehicles) return;
    for (auto& u : *vehicles)
        if (VehicleUnit* unit = u.get())
            if (engine::Rigidbody* rb = unit->body.get()) rb->setIsKinematic(on);
}

void VehicleSet::holdUntilGround(std::function<void()> whenGround) {
    cancelGroundHold();
    const bool ground = groundBelow();
    if (ground && PendingWork::streaming().count() == 0) {
        if (whenGround) whenGround();
        return;
    }
    holding_ = true;
    if (ground) Log::info("The world still streams in around ", id, ": holding it until it is in");
    else Log::info("No ground under ", id, " yet: holding it until the ground is there");
    setPartsKinematic(true);
    startCoroutine(waitForGround(holdCount_, std::move(whenGround)));
}

void VehicleSet::cancelGroundHold() {
    ++holdCount_;
    if (!holding_) return;
    holding_ = false;
    setPartsKinematic(false);
}

engine::Coroutine VehicleSet::waitForGround(int hold, std::function<void()> whenGround) {
    co_await engine::until([this, hold] { return hold != holdCount_ || groundBelow(); });
    if (hold != holdCount_) co_return;
    // The ground is the terrain first; what streams in with it (a road's surface over that terrain)
    // is waited for too, so that the parts are not put down on bare terrain with a road about to
    // appear through their wheels and throw them. At most kStreamingWait seconds.
    const double giveUp = engine::Time::unscaledTimeAsDouble() + kStreamingWait;
    co_await engine::until([this, hold, giveUp] {
        return hold != holdCount_ || PendingWork::streaming().count() == 0 || engine::Time::unscaledTimeAsDouble() > giveUp;
    });
    if (hold != holdCount_) co_return;
    holding_ = false;
    setPartsKinematic(false);
    if (whenGround) whenGround();
}

void VehicleSet::destroyParts() {
    cancelGroundHold();
    if (vehicles)
        for (auto& u : *vehicles)
            if (VehicleUnit* unit = u.get()) destroy(unit->gameObject());
    vehicles.reset();
}

void VehicleSet::layoutChain(Vector3 direction, bool couple, SetLine& line, int first, int last) const {
    int count = static_cast<int>(line.parts.size());
    if (first < 0 || last >= count || last < first) return;
    for (int k = 0; k <= last - first; ++k) {
        int g = first + k;
        line.targets[static_cast<std::size_t>(g)] = couple ? g + 1 : -1;
        line.parts[static_cast<std::size_t>(g)] = part(k);
    }
    Vector3 up = line.up;
    Vector3 right = Vector3::cross(up, direction).normalized();
    Quaternion lineRotation = Quaternion::lookRotation(direction, up);
    auto along = [&](Vector3 v) { return right * v.x + up * v.y + direction * v.z; };
    for (int g = std::max(1, first) - 1; g + 1 <= last; ++g) {
        int n = g + 1;
        VehicleUnit* a = line.parts[static_cast<std::size_t>(g)];
        VehicleUnit* b = line.parts[static_cast<std::size_t>(n)];
        if (!a || !b) continue;
        UnitCoupler* coupler = a->coupler();
        Transform* hitch = coupler ? coupler->couplingAnchor() : nullptr;
        Transform* kingpin = b->isTrailer() ? b->trailerAnchor() : nullptr;
        Vector3& at = line.positions[static_cast<std::size_t>(n)];
        if (hitch && kingpin) {
            Vector3 c = a->transform()->inverseTransformPoint(hitch->position());
            Vector3 k = b->transform()->inverseTransformPoint(kingpin->position());
            at = line.positions[static_cast<std::size_t>(g)] + along(c) - along(k);
        } else {
            // No coupling between them: the part stands loose behind the one before it.
            float aFront, aBack, bFront, bBack;
            lengthOf(a, aFront, aBack);
            lengthOf(b, bFront, bBack);
            at = line.positions[static_cast<std::size_t>(g)] + direction * (aBack - kLooseGap - bFront);
        }
        line.rotations[static_cast<std::size_t>(n)] = lineRotation;
    }
}

void VehicleSet::applyLayout(SetLine& line, int first, int last) const {
    int count = static_cast<int>(line.parts.size());
    if (first < 0 || last >= count) return;
    for (int g = first; g <= last; ++g) {
        VehicleUnit* u = line.parts[static_cast<std::size_t>(g)];
        if (!u) continue;
        if (Rigidbody* rb = u->body.get()) {
            rb->setVelocity(Vector3::zero());
            rb->setAngularVelocity(Vector3::zero());
        }
        u->transform()->setPositionAndRotation(line.positions[static_cast<std::size_t>(g)],
                                               line.rotations[static_cast<std::size_t>(g)]);
    }
    for (int g = first; g <= last; ++g) {
        VehicleUnit* u = line.parts[static_cast<std::size_t>(g)];
        int t = line.targets[static_cast<std::size_t>(g)];
        if (!u || t < 0 || t >= count) continue;
        UnitCoupler* coupler = u->coupler();
        VehicleUnit* trailer = line.parts[static_cast<std::size_t>(t)];
        if (coupler && trailer && trailer->isTrailer()) coupler->connectTrailer(trailer);
    }
}

GameObject* VehicleSet::copyGroupRig() {
    VehicleUnit* head = part(0);
    GameObject* rig = head ? head->viewCamera.get() : nullptr;
    if (!rig) return nullptr;
    GameObject* cam = instantiate(rig, head->transform());
    Vector3 sum;
    int n = 0;
    float distance = 0.0f;
    for (auto& u : *vehicles) {
        GameObject* r = u ? u->viewCamera.get() : nullptr;
        if (!r) continue;
        sum += r->transform()->position();
        ++n;
        if (OrbitRig* orbit = OrbitRig::of(r)) distance += orbit->orbitDistance();
    }
    cam->transform()->setPosition(sum / static_cast<float>(n));
    // The whole combination is framed: the rig eases to the summed distance, not back to the head's.
    if (OrbitRig* orbit = OrbitRig::of(cam)) orbit->setOrbitDistance(distance);
    return cam;
}

GameObject* VehicleSet::makeGroupCamera() {
    GameObject* cam = copyGroupRig();
    if (cam) cam->setActive(true);
    return cam;
}

GameObject* VehicleSet::makeStageCamera() {
    GameObject* cam = copyGroupRig();
    if (!cam) return nullptr;
    // The stage's view circles the middle of the combination's footprints, not the driving rigs'
    // average (which lies well behind a trailer): seen from ahead, the near end would otherwise need
    // the camera far off to fit at all.
    if (Vector3 middle; footprintMiddle(middle)) cam->transform()->setPosition(middle);
    cam->setActive(true);
    // Seen from the front quarter, a little from above, from as far as frames the whole combination
    // with room beside it for the workshop's buttons: the summed distance of the driving rigs (40 m
    // for a tractor and its trailer) would put it past the stage's walls.
    if (OrbitRig* orbit = OrbitRig::of(cam)) {
        // What it circles: the reset moves the rig itself out to the camera's place.
        const Vector3 target = cam->transform()->position();
        orbit->resetOrbitView();
        if (float d = stageDistance(target, kStageYaw, kStagePitch); d > 0.0f) orbit->setOrbitDistance(d);
        orbit->setOrbit(kStageYaw, kStagePitch, orbit->orbitTargetDistance());
    }
    host<VehicleHost>().activateCameraRig(cam);
    return cam;
}

namespace {
// Every corner of every unit's footprint box, in world space.
template <class Visit>
void forEachFootprintCorner(const VehicleSet& set, Visit&& visit) {
    for (int i = 0; i < set.partCount(); ++i) {
        const VehicleUnit* unit = set.part(i);
        const BoxCollider* box = unit ? unit->boxArea.get() : nullptr;
        if (!box) continue;
        const Transform* t = box->transform();
        const Vector3 half = box->size() * 0.5f;
        for (int c = 0; c < 8; ++c)
            visit(t->transformPoint(box->center() + Vector3(c & 1 ? half.x : -half.x, c & 2 ? half.y : -half.y, c & 4 ? half.z : -half.z)));
    }
}
}  // namespace

bool VehicleSet::footprintMiddle(Vector3& middle) const {
    Bounds all;
    bool any = false;
    forEachFootprintCorner(*this, [&](Vector3 p) {
        if (!any) all = Bounds(p, Vector3::zero());
        else all.encapsulate(p);
        any = true;
    });
    if (any) middle = all.center;
    return any;
}

float VehicleSet::stageDistance(Vector3 target, float yaw, float pitch) const {
    VehicleUnit* head = part(0);
    if (!head) return 0.0f;
    // The view direction as the orbit turns it: the head's heading, turned by the yaw about world
    // up, pitched about its own right axis.
    Vector3 heading = head->transform()->forward();
    heading.y = 0.0f;
    heading = heading.sqrMagnitude() > 1e-8f ? heading.normalized() : Vector3::forward();
    const Quaternion view = Quaternion::angleAxis(yaw, Vector3::up()) * Quaternion::lookRotation(heading) *
                            Quaternion::angleAxis(pitch, Vector3::right());
    const Vector3 f = view * Vector3::forward(), r = view * Vector3::right(), u = view * Vector3::up();
    const Camera* camera = Camera::main();
    const float vertical = std::tan((camera ? camera->fieldOfView() : 60.0f) * 0.5f * Mathf::Deg2Rad);
    // Framed for the window as it is, but never wider than 4:3, so that a window made narrower
    // later still shows the whole combination with room beside it.
    const float horizontal = vertical * std::min(camera ? camera->aspect() : 16.0f / 9.0f, 4.0f / 3.0f);
    // Every corner of every unit's footprint inside this share of the view across and up.
    constexpr float kAcross = 0.7f, kUp = 0.6f;
    float distance = 0.0f;
    forEachFootprintCorner(*this, [&](Vector3 corner) {
        const Vector3 d = corner - target;
        // Seen from target - f * D, the corner lies at depth D + d.f, across d.r and up d.u.
        const float ahead = Vector3::dot(d, f);
        distance = std::max(distance, std::fabs(Vector3::dot(d, r)) / (horizontal * kAcross) - ahead);
        distance = std::max(distance, std::fabs(Vector3::dot(d, u)) / (vertical * kUp) - ahead);
    });
    return distance;
}

void VehicleSet::saveToProfile() {
    SavedBehaviour::saveToProfile();
    if (vehicles) writeSetRecord();
}

void VehicleSet::onEnable() {
    if (!vehicles) return;
    for (auto& u : *vehicles)
        if (VehicleUnit* unit = u.get(); unit && !unit->gameObject()->activeSelf()) unit->gameObject()->setActive(true);
}

void VehicleSet::onDisable() {
    if (!vehicles) return;
    for (auto& u : *vehicles)
        if (VehicleUnit* unit = u.get(); unit && unit->gameObject()->activeSelf()) unit->gameObject()->setActive(false);
}

void VehicleSet::onDestroy() {
    SavedBehaviour::onDestroy();
    destroyParts();
}
