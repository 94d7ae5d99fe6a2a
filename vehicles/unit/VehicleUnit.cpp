/*
 * Runs one vehicle or trailer of a set: its cargo, its place in a chain of coupled units, and its
 * saved state. Cargo calls change only the contract and the bulk aboard; the next update notices
 * the difference and adjusts body mass and visible load. Chain operations step from unit to unit
 * through the couplers, with a limit on the steps. Saving splits into a binary block for mods and
 * object state and separate profile keys for pose, coupling and cargo, all under one prefix. Units
 * outside a stored set have no prefix, and the profile calls without an explicit prefix skip them.
 */
#include "vehicles/unit/VehicleUnit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

#include "career/Contract.h"
#include "career/ContractPricing.h"
#include "core/persistence/ObjectStateStore.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/GameUtils.h"
#include "editor/UniqueIdComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/AnalyticsService.h"
#include "core/runtime/MapOrigin.h"
#include "vehicles/parts/MirrorCamera.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/unit/UnitCoupler.h"
#include "vehicles/unit/VehicleGroup.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/unit/VehicleHost.h"
#include "vehicles/workshop/ModObjectSpawner.h"
#include "vehicles/unit/VehicleConfigText.h"
#include "vehicles/workshop/VehicleMod.h"

using namespace engine;

namespace {

// A chain longer than this is a loop in the couplings, not a road train.
constexpr int kMaxChain = 64;

// Every record of the data block needs at least a one-byte text length and an int32.
constexpr std::int64_t kMinRecordBytes = 5;

// Checks a record count at the reader's position against the bytes left, leaving the reader there.
void checkCount(BinaryReader& r) {
    // readLength moves past the count, so the position is restored for the codec, which reads the
    // count itself. With 5 bytes as the smallest record, a count of 4 needs at least 20 bytes.
    std::int64_t at = r.position();
    r.readLength(kMinRecordBytes);
    r.seek(at);
}

}  // namespace

// Cargo, links and indexes belong to the live unit; a copy starts empty.
VehicleUnit::VehicleUnit(const VehicleUnit& other)
    : Cloneable<VehicleUnit, InteractableBase>(other),
      areaType(other.areaType),
      loadBulkCapacity(other.loadBulkCapacity),
      loadWeightCapacity(other.loadWeightCapacity),
      skipLoadXPBonusFactor(other.skipLoadXPBonusFactor),
      loadObjects(other.loadObjects),
      boxArea(other.boxArea),
      viewCamera(other.viewCamera) {}

VehicleUnit::~VehicleUnit() = default;

// Caches the sibling components. The controller and the state store may still be missing here;
// isStopped, save and load look again when they need them.
void VehicleUnit::awake() {
    controller = getComponent<SimpleVehicleController>();
    body = getComponent<Rigidbody>();
    s = getComponent<ObjectStateStore>();
}

void VehicleUnit::start() {
    InteractableBase::start();
    if (Rigidbody* rb = body.get()) {
        // The scaled mass becomes the base for all later loads. With a mass of 4000 and a factor
        // of 2, baseMass is 8000, and loadedMass adds cargo to that.
        rb->setMass(rb->mass() * physicsFactor);
        baseMass = rb->mass();
    }
}

void VehicleUnit::update() {
    // Comparing with what was last shown keeps the random choice of load objects stable; without
    // the test the visible cargo would be reshuffled in every update.
    if (contract != shownContract_ || loadBulk != shownLoad_) refreshLoad();
    if (ObjectStateStore* st = s.get()) {
        st->setBool("BrakeLight", st->getBool("breaking", false));
        st->setBool("RearLight", st->getBool("reverse", false));
    }
}

// Starts from baseMass and never from the body's current mass, so repeated refreshes do not add
// up. A base of 8000 with 10 tonnes aboard gives 8000 + 2 * 10 * 1000 = 28000. Without a contract,
// without pricing or when the weight lookup throws, the base mass is returned.
float VehicleUnit::loadedMass() const {
    float mass = baseMass;
    if (!contract) return mass;
    ContractPricing* pricing = ContractPricing::instance;
    if (!pricing) return mass;
    try {
        // Cargo weights are tonnes, bodies kilograms; the cargo weighs in twice.
        mass += 2.0f * pricing->weightOfBulk(contract->load, loadBulk) * 1000.0f;
    } catch (const std::exception& e) {
        Log::error("No weight for the cargo of ", displayName(), ": ", e.what());
    }
    return mass;
}

void VehicleUnit::refreshLoad() {
    if (Rigidbody* rb = body.get()) {
        float mass = loadedMass();
        // A body is never given a zero, negative or non-finite mass; in that case it keeps the one
        // it has.
        if (std::isfinite(mass) && mass > 0.0f) rb->setMass(mass);
    }
    int count = static_cast<int>(loadObjects.size());
    // Rounding up shows at least one object for any cargo above zero. With 10 aboard of a capacity
    // of 30 and 8 objects, 2.67 becomes 3 visible.
    int visible = Mathf::ceilToInt(Mathf::clamp01(loadBulk / loadBulkCapacity) * static_cast<float>(count));
    visible = std::clamp(visible, 0, count);
    for (auto& o : loadObjects)
        if (o) o->setActive(false);
    // Starts with every index and removes random ones until the visible number is left, so no
    // object is picked twice. With 8 objects and 3 visible, 5 indices are dropped.
    std::vector<int> shown(static_cast<size_t>(count));
    std::iota(shown.begin(), shown.end(), 0);
    for (int drop = count - visible; drop > 0; --drop)
        shown.erase(shown.begin() + Random::range(0, static_cast<int>(shown.size())));
    for (int i : shown)
        if (auto& o = loadObjects[static_cast<size_t>(i)]) o->setActive(true);
    // Recorded last, as the state that update compares with; leaving this out would repeat the
    // refresh in every update.
    shownContract_ = contract;
    shownLoad_ = loadBulk;
}

// --- set ---------------------------------------------------------------------------------------------

void VehicleUnit::setGroup(Object* set) {
    // A set of the wrong kind is logged but still stored; group() then gives null, and the unit
    // behaves like one without a set.
    if (set && !dynamic_cast<VehicleGroup*>(set)) Log::error("Vehicle unit ", name(), " given a set that is no vehicle group");
    group_ = set;
}

VehicleGroup* VehicleUnit::group() const { return dynamic_cast<VehicleGroup*>(group_.get()); }

// Falls back from the set's name to the game object's and then to the component's own, so log
// messages have a name even for a loose copy.
std::string VehicleUnit::displayName() const {
    VehicleGroup* g = group();
    return g ? g->displayName() : (gameObject() ? gameObject()->name() : name());
}

// Own index 3 and unit index 1 give "Vehicle_3_1". The result is empty for a unit that is not
// stored, so callers check the group before they build keys from it.
std::string VehicleUnit::profilePrefix() const {
    VehicleGroup* g = group();
    if (!g || g->ownIndex() == -1) return {};
    return "Vehicle_" + std::to_string(g->ownIndex()) + "_" + std::to_string(index);
}

// --- cargo -------------------------------------------------------------------------------------------

bool VehicleUnit::canTakeContract(const Contract& c) const { return !contract && acceptsLoadOf(c); }

// A unit without a set accepts no cargo, since the set decides which load types are allowed.
bool VehicleUnit::acceptsLoadOf(const Contract& c) const {
    VehicleGroup* g = group();
    return g && g->acceptsLoad(c.load);
}

// Rounds up: 50 xp with a factor of 0.25 is 12.5 and gives 13.
int VehicleUnit::loadXpBonus(const Contract& c) const {
    return Mathf::ceilToInt(static_cast<float>(c.xp) * skipLoadXPBonusFactor);
}

// Returns the amount newly taken aboard, not the total. The same amount leaves the contract's
// remaining quantity, so cargo is either aboard or still to be fetched. A contract with the same
// uid may be loaded in several calls, each adding its own bonus unless skipped.
float VehicleUnit::loadCargo(const std::shared_ptr<Contract>& c, bool skipped) {
    if (!c) return 0.0f;
    // Another contract's cargo stays aboard untouched.
    if (contract && contract->uid != c->uid && loadBulk > 0.0f) return 0.0f;
    // Without a contract the old bulk value means nothing and counts as empty.
    float aboard = contract ? loadBulk : 0.0f;
    float byWeight = loadBulkCapacity;
    if (ContractPricing* pricing = ContractPricing::instance) {
        try {
            // Turns the weight limit into bulk for this load type, so that both limits can be
            // compared in one unit. If it throws, nothing has been changed yet.
            byWeight = pricing->bulkForWeight(c->load, loadWeightCapacity);
        } catch (const std::exception& e) {
            Log::error("No bulk weight for the cargo of ", displayName(), ": ", e.what());
            return 0.0f;
        }
    }
    // What already rides along counts against both limits: loading again adds to it.
    float amount = std::min({byWeight - aboard, loadBulkCapacity - aboard, c->remaining});
    // With 10 aboard, a weight limit of 24, a capacity of 30 and 50 remaining, the amount is
    // min(14, 20, 50) = 14. Written as a negation, the test also turns away NaN.
    if (!(amount > 0.0f)) return 0.0f;  // nothing fits, or nothing is left: the unit stays as it is
    loadBulk = aboard + amount;
    c->remaining -= amount;
    if (!skipped) c->xpBonus += loadXpBonus(*c);
    contract = c;
    return amount;
}

// Matches by uid, because the caller's contract may be another object than the one held here. The
// delivered amount and the bonus are booked on the held one. Returns what was unloaded, or 0 if
// the unit carries nothing of this contract.
float VehicleUnit::deliverCargo(const Contract& c, bool skipped) {
    if (!contract || contract->uid != c.uid) return 0.0f;
    float amount = loadBulk;
    contract->delivered += amount;
    if (!skipped) contract->xpBonus += loadXpBonus(c);
    std::string type = loadTypeName(contract->load);
    Log::info("Analytics LoadDelivered: ", type, " ", contract->delivered);
    try {
        // A failure in analytics is only logged; the unloading below must still happen, or the
        // same cargo could be delivered again.
        AnalyticsService::instance().logEvent(
            "LoadDelivered", {{AnalyticsService::kParameterItemName, type},
                              {AnalyticsService::kParameterQuantity, static_cast<double>(contract->delivered)}});
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
    loadBulk = 0.0f;
    // Releasing the contract makes the unit free for canTakeContract; it comes after the last use
    // of its type and delivered amount.
    contract.reset();
    return amount;
}

// Sums this unit and those towed behind it, not the ones in front; ask the head of the chain for
// the whole combination.
float VehicleUnit::loadedBulkFor(const Contract& c) const {
    float sum = 0.0f;
    int steps = 0;
    for (const VehicleUnit* u = this; u && steps < kMaxChain; u = u->towedUnit(), ++steps)
        if (u->contract && u->contract->uid == c.uid) sum += u->loadBulk;
    return sum;
}

bool VehicleUnit::isCarryingLoad() const {
    int steps = 0;
    for (const VehicleUnit* u = this; u && steps < kMaxChain; u = u->towedUnit(), ++steps)
        if (u->contract && u->loadBulk > 0.0f) return true;
    return false;
}

// Looks for the controller again if awake found none. A unit without a controller counts as not
// stopped.
bool VehicleUnit::isStopped() {
    if (!controller) controller = getComponent<SimpleVehicleController>();
    SimpleVehicleController* c = controller.get();
    return c && c->isStop;
}

// --- combination -------------------------------------------------------------------------------------

// Looked up until found: a coupler may be fitted after the unit woke.
UnitCoupler* VehicleUnit::coupler() const {
    if (!coupler_ && gameObject())
        for (auto& c : gameObject()->components())
            if (dynamic_cast<UnitCoupler*>(c.get())) {
                coupler_ = c.get();
                break;
            }
    return dynamic_cast<UnitCoupler*>(coupler_.get());
}

VehicleUnit* VehicleUnit::towedUnit() const {
    UnitCoupler* c = coupler();
    return c ? c->coupledTrailer() : nullptr;
}

namespace {
// The last unit reached from `u` by following `next`.
VehicleUnit* chainEnd(const VehicleUnit* u, VehicleUnit* (VehicleUnit::*next)() const) {
    // In a loop of couplings this ends after kMaxChain steps and gives the unit reached by then. A
    // unit with no neighbour in that direction gives itself.
    for (int steps = 0; steps < kMaxChain; ++steps) {
        VehicleUnit* n = (u->*next)();
        if (!n) break;
        u = n;
    }
    return const_cast<VehicleUnit*>(u);
}
}  // namespace

VehicleUnit* VehicleUnit::headOfChain() const { return chainEnd(this, &VehicleUnit::towingUnit); }

VehicleUnit* VehicleUnit::tailOfChain() const { return chainEnd(this, &VehicleUnit::towedUnit); }

bool VehicleUnit::isInCombinationWith(const VehicleUnit* other) const {
    if (!other) return false;
    if (other == this) return true;
    // Walks forward first and then backward, so the answer does not depend on which unit of the
    // chain is asked.
    int steps = 0;
    for (const VehicleUnit* u = towingUnit(); u && steps < kMaxChain; u = u->towingUnit(), ++steps)
        if (u == other) return true;
    steps = 0;
    for (const VehicleUnit* u = towedUnit(); u && steps < kMaxChain; u = u->towedUnit(), ++steps)
        if (u == other) return true;
    return false;
}

void VehicleUnit::detachLastTrailer() {
    VehicleUnit* tail = tailOfChain();
    // For a unit on its own the tail is the unit itself with nothing towing it, so nothing is
    // disconnected.
    VehicleUnit* towing = tail ? tail->towingUnit() : nullptr;
    if (UnitCoupler* c = towing ? towing->coupler() : nullptr) c->disconnectTrailer();
}

void VehicleUnit::shutDown() {
    if (ObjectStateStore* st = s.get()) st->clearAll();
    if (SimpleVehicleController* c = controller.get()) c->engineOff();
    if (Rigidbody* rb = body.get()) {
        rb->setVelocity(Vector3::zero());
        rb->setAngularVelocity(Vector3::zero());
    }
}

void VehicleUnit::shutDownCombination() {
    int steps = 0;
    // Starts at the head, so calling it on any unit of the chain also reaches the units in front.
    for (VehicleUnit* u = headOfChain(); u && steps < kMaxChain; u = u->towedUnit(), ++steps) u->shutDown();
}

// Places this unit and then each one towed behind it; units in front stay where they are.
// Velocities are cleared on the way, so that no body carries its old motion to the new place.
void VehicleUnit::teleport(Vector3 position, Quaternion rotation) {
    VehicleUnit* u = this;
    for (int steps = 0; u && steps < kMaxChain; ++steps) {
        if (Rigidbody* rb = u->body.get()) {
            rb->setVelocity(Vector3::zero());
            rb->setAngularVelocity(Vector3::zero());
        }
        u->transform()->setPositionAndRotation(position, rotation);
        UnitCoupler* c = u->coupler();
        VehicleUnit* trailer = c ? c->coupledTrailer() : nullptr;
        // The rest is only needed to work out where the next trailer goes.
        if (!trailer) break;
        // In line behind the unit with the same heading; heights along world up.
        Vector3 a, b;
        // Both coupling points are taken in their own unit's local space, so it does not matter
        // that the trailer still stands at its old place. A missing anchor leaves zero, which is
        // the unit's origin.
        if (Transform* anchor = c->couplingAnchor())
            a = u->transform()->inverseTransformPoint(anchor->position());
        if (Transform* kingpin = trailer->trailerAnchor()) b = trailer->transform()->inverseTransformPoint(kingpin->position());
        Vector3 right = rotation * Vector3::right(), fwd = rotation * Vector3::forward(), up = Vector3::up();
        // Goes to the coupling point and from there back by the kingpin's offset, so the two
        // points meet. From the origin with no rotation, a = (0, 1, -4) and b = (0, 1, 5) put the
        // trailer at (0, 0, -9).
        position = position + right * a.x + up * a.y + fwd * a.z - (right * b.x + up * b.y + fwd * b.z);
        u = trailer;
    }
}

MirrorCamera* VehicleUnit::mirrorCamera(int number) {
    if (!mirrorsIndexed_) {
        // The index is built once, inactive children included: mirrors added after the first call
        // are not found, and of two with the same number the later one wins.
        mirrorsIndexed_ = true;
        for (auto* m : getComponentsInChildren<MirrorCamera>(true)) mirrorCameras_[m->n] = m;
    }
    auto it = mirrorCameras_.find(number);
    return it == mirrorCameras_.end() ? nullptr : it->second.get();
}

UniqueIdComponent* VehicleUnit::findByUid(std::string_view uid) {
    if (!uidsIndexed_) {
        uidsIndexed_ = true;
        // Also indexed just once, so objects that bring components of their own must exist before
        // the first lookup. Components without a uid get a new one here, since an empty key could
        // not tell them apart.
        for (auto* c : getComponentsInChildren<UniqueIdComponent>(true)) {
            if (c->uid.empty()) c->uid = GameUtils::newUid();
            componentsByUid_[c->uid] = c;
        }
    }
    auto it = componentsByUid_.find(std::string(uid));
    return it == componentsByUid_.end() ? nullptr : it->second.get();
}

// --- persistence -------------------------------------------------------------------------------------

void VehicleUnit::saveToProfile() {
    InteractableBase::saveToProfile();
    save();
    saveInstance();
}

void VehicleUnit::save() {
    VehicleGroup* g = group();
    // Bit value 2 of the mask covers this block and bit value 1 covers saveInstance, so a mask of
    // 3 stores both.
    if (!g || g->ownIndex() == -1 || !(g->saveMask() & 2)) return;
    Log::info("Saving vehicle ", g->displayName(), " ", g->ownIndex(), " ", index);
    save(profilePrefix());
}

void VehicleUnit::save(std::string_view prefix) {
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    MemoryStream stream;
    BinaryWriter w(stream);
    save(w);
    p->setBytes(std::string(prefix) + "_data", stream.takeBytes());
}

// Writes the mod count, then a uid and a record list for each mod, then the object state's
// records. load reads in exactly this order, so both must change together.
void VehicleUnit::save(BinaryWriter& w) {
    auto mods = getComponentsInChildren<ModBase>(true);
    w.writeInt32(static_cast<std::int32_t>(mods.size()));
    for (ModBase* mod : mods) {
        if (mod->uid.empty()) mod->uid = GameUtils::newUid();
        w.writeString(mod->uid);
        ModData data;
        try {
            mod->save(data);
        } catch (const std::exception& e) {
            Log::error("Saving mod ", mod->uid, " of ", displayName(), " failed: ", e.what());
        }
        // Written even when the mod's save threw, with whatever it had stored by then, because the
        // count above already includes this mod.
        TypedRecordCodec::write(w, data, RecordTagTable::objectState());
    }
    if (!s) s = getComponent<ObjectStateStore>();
    if (ObjectStateStore* st = s.get()) st->save(w);
    else w.writeInt32(0);
}

void VehicleUnit::saveInstance() {
    VehicleGroup* g = group();
    if (!g || g->ownIndex() == -1 || !(g->saveMask() & 1)) return;
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    std::string name = g->displayName();
    Log::info("save vehicle instance ", name, " ", g->ownIndex(), " ", index);
    std::string P = profilePrefix();
    Transform* t = transform();
    // Stored as a world position, independent of where the map origin lies at the time;
    // loadInstance converts it back.
    p->setVector3(P + "_pos", MapOrigin::localToWorld(t->position()).toVector3());
    p->setQuaternion(P + "_rot", t->rotation());
    // The pair -1, -1 means no coupling. A trailer from a set that is not stored also gives group
    // -1, which loadConnection treats as none.
    int conGroup = -1, conIndex = -1;
    if (VehicleUnit* trailer = towedUnit()) {
        if (VehicleGroup* tg = trailer->group()) {
            conGroup = tg->ownIndex();
            conIndex = trailer->index;
        }
    }
    Log::info("Save Connection ", name, " ", conGroup, " ", conIndex);
    p->setInt(P + "_con_group", conGroup);
    p->setInt(P + "_con_index", conIndex);
    p->setString(P + "_contract", contract ? contract->uid : std::string());
    p->setFloat(P + "_load", loadBulk);
}

void VehicleUnit::load() {
    VehicleGroup* g = group();
    if (!g || g->ownIndex() == -1) return;
    load(profilePrefix());
}

void VehicleUnit::load(std::string_view prefix) {
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    std::vector<std::uint8_t> bytes = p->getBytes(std::string(prefix) + "_data");
    if (bytes.empty()) {
        // Nothing stored yet (a combination just bought or given): the unit keeps its template state.
        ModObjectSpawner::spawnAll(gameObject());
        return;
    }
    MemoryStream stream(std::move(bytes));
    BinaryReader r(stream);
    load(r);
}

void VehicleUnit::load(BinaryReader& r) {
    // Spawned objects may bring mods of their own, so they have to exist before findByUid builds
    // its index.
    ModObjectSpawner::spawnAll(gameObject());
    try {
        std::int32_t n = r.readLength(kMinRecordBytes);
        for (std::int32_t i = 0; i < n; ++i) {
            std::string uid = r.readString();
            checkCount(r);
            ModData data;
            // An unknown tag stops the read, and the error leaves the loop for the outer handler:
            // the position of the next mod is then unknown. Mods loaded before that keep their
            // values.
            if (auto error = TypedRecordCodec::read(r, RecordTagTable::objectState(), data, TypedRecordCodec::UnknownTag::Stop))
                throw ReadError(*error);
            try {
                auto* mod = dynamic_cast<ModBase*>(findByUid(uid));
                if (!mod) throw std::runtime_error("no mod with uid " + uid);
                mod->load(data);
            } catch (const std::exception& e) {
                // This mod's records have already been read in full, so one missing or failing mod
                // does not disturb those after it.
                Log::error("Loading mod of ", displayName(), " failed: ", e.what());
            }
        }
        if (!s) s = getComponent<ObjectStateStore>();
        if (ObjectStateStore* st = s.get()) {
            checkCount(r);
            st->readRecords(r);
        }
    } catch (const std::exception& e) {
        Log::error("Vehicle data of ", displayName(), " could not be read: ", e.what());
    }
}

void VehicleUnit::loadInstance() {
    VehicleGroup* g = group();
    if (!g || g->ownIndex() == -1) return;
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    std::string P = profilePrefix();
    Vector3 stored = p->getVector3(P + "_pos", Vector3::zero());
    // Set down 1.5 above the stored point, so a stored height of 10 becomes 11.5 before the
    // conversion to local coordinates is counted.
    Vector3 position = MapOrigin::worldToLocal(Vector3D(stored)) + Vector3::up() * 1.5f;
    Quaternion rotation = p->getQuaternion(P + "_rot", Quaternion::identity());
    transform()->setPositionAndRotation(position, rotation);
    std::string uid = p->getString(P + "_contract", "");
    contract = uid.empty() ? nullptr : host<VehicleHost>().findContract(uid);
    loadBulk = p->getFloat(P + "_load", 0.0f);
}

// Kept apart from loadInstance because the trailer is looked up among the fleet's live units: the
// set that owns it must already be live, or the coupling is not restored.
void VehicleUnit::loadConnection() {
    VehicleGroup* g = group();
    if (!g || g->ownIndex() == -1) return;
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    std::string P = profilePrefix();
    int conGroup = p->getInt(P + "_con_group", -1);
    int conIndex = p->getInt(P + "_con_index", -1);
    Log::info("Load Connection ", g->displayName(), " ", conGroup, " ", conIndex);
    UnitCoupler* c = coupler();
    if (conGroup < 0 || !c) return;
    VehicleUnit* trailer = VehicleFleet::instance ? VehicleFleet::instance->findLiveUnit(conGroup, conIndex) : nullptr;
    if (trailer && trailer->isTrailer()) c->connectTrailer(trailer);
}

// --- configuration -----------------------------------------------------------------------------------

void VehicleUnit::applyConfigString(std::string_view text) {
    // Several mods may share an id, and an entry is applied to all of them: "Paint,color:c =
    // #FF0000" reaches every mod with the id Paint.
    std::map<std::string, std::vector<VehicleMod*>, std::less<>> byId;
    for (auto* mod : getComponentsInChildren<VehicleMod>(true)) byId[mod->id].push_back(mod);
    for (const auto& fields : VehicleConfigText::entries(text)) {
        // An entry with just an id assigns nothing.
        if (fields.size() < 2) continue;
        auto it = byId.find(VehicleConfigText::entryId(fields));
        if (it == byId.end()) continue;
        // A value that does not parse throws out of this method, with the entries before it
        // already applied.
        ModData data = VehicleConfigText::assignments(fields);
        for (const auto& [key, value] : data) Log::info(key, "= ", VehicleConfigText::valueText(value));
        for (VehicleMod* mod : it->second) mod->load(data);
    }
}
