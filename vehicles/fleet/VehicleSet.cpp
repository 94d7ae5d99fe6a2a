#include "core/persistence/ProfileManager.h"
#include "vehicles/fleet/VehicleSet.h"

#include <algorithm>

#include "core/persistence/ProfileStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "vehicles/fleet/OrbitRig.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/unit/UnitCoupler.h"
#include "vehicles/unit/VehicleHost.h"
#include "vehicles/unit/VehicleUnit.h"

using namespace engine;

namespace {

constexpr const char* kFolder = "Vehicles/";
// Gap left between two parts that do not couple (a line the catalogue should not hold).
constexpr float kLooseGap = 1.0f;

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
    if (groundBelow()) {
        if (whenGround) whenGround();
        return;
    }
    holding_ = true;
    Log::info("No ground under ", id, " yet: holding it until the ground is there");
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

GameObject* VehicleSet::makeGroupCamera() {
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
    cam->setActive(true);
    return cam;
}

GameObject* VehicleSet::makeStageCamera() {
    GameObject* cam = makeGroupCamera();
    if (!cam) return nullptr;
    // Seen from the front quarter, a little from above.
    if (OrbitRig* orbit = OrbitRig::of(cam)) {
        orbit->resetOrbitView();
        orbit->setOrbit(5.0f, 200.0f, orbit->orbitTargetDistance());
    }
    host<VehicleHost>().activateCameraRig(cam);
    return cam;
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
