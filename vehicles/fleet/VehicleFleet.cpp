/*
 * Keeps four things in step by own index: the owned id list, the cached set objects, each set's
 * `index` and the profile keys numbered with it. Functions that need the list go through
 * loadOwnedIds(), which first drops everything held for another profile. Loading takes in what is
 * out, brings the flagged combinations back at their stored poses and may give a starter. Bringing
 * out restores a set's parts, enters it in the live list and then either restores its pose or
 * lines it up at a place. Temporary sets carry index -1 and are destroyed whole when taken in,
 * whereas owned set objects stay cached without their parts.
 */
#include "vehicles/fleet/VehicleFleet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

#include "career/ContractPricing.h"
#include "career/SettingsRecord.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/PendingWork.h"
#include "editor/EditorSelection.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "core/text/Localization.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/VehicleUnit.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"

using namespace engine;

namespace {

// Vehicle 2 with "_id" gives "Vehicle_2_id". The underscore after the number matters for prefix
// searches: "Vehicle_2_" does not match the keys of vehicle 20.
std::string vehicleKey(int i, std::string_view suffix) { return "Vehicle_" + std::to_string(i) + std::string(suffix); }

// No list accepts every index, while an empty list accepts none.
bool listed(const std::optional<std::vector<int>>& list, int i) {
    return !list || std::find(list->begin(), list->end(), i) != list->end();
}

// A currency amount as the menus show it: "$1,234.00".
std::string currency(float value) {
    bool negative = value < 0.0f;
    // Rounding to whole cents comes before the split, so 1.999 becomes 200 cents and prints as
    // 2.00; rounding the fraction alone could give 100 cents.
    long long cents = std::llround(std::fabs(static_cast<double>(value)) * 100.0);
    std::string whole = std::to_string(cents / 100);
    // Commas go in from the right, so the positions still to come do not shift: "1234567" gets one
    // at 4, then one at 1, giving "1,234,567".
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    char frac[4];
    std::snprintf(frac, sizeof frac, "%02lld", cents % 100);
    return std::string(negative ? "-$" : "$") + whole + "." + frac;
}

std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

// --- configuration and lifecycle -------------------------------------------------------------------

bool VehicleFleet::configure(std::string_view resourcePath) {
    // The record is read into locals, and the members change only once the whole of it has been
    // read. A missing "starterOffset" keeps the present offset, but a missing "starterSet" clears
    // the starter.
    std::vector<std::string> ids;
    std::string starter;
    Vector3 offset = starterOffset;
    bool ok = readSettingsRecord(resourcePath, "fleet", [&](const nlohmann::json& j) {
        for (const auto& e : j.at("catalogue")) ids.push_back(e.get<std::string>());
        starter = j.value("starterSet", std::string());
        if (j.contains("starterOffset")) {
            const auto& o = j.at("starterOffset");
            offset = {o.at(0).get<float>(), o.at(1).get<float>(), o.at(2).get<float>()};
        }
    });
    if (!ok) return false;
    std::vector<Ref<VehicleSet>> base;
    for (const std::string& id : ids) {
        const GameObject* tpl = Resources::load<GameObject>("Vehicles/" + id);
        VehicleSet* set = tpl ? tpl->getComponent<VehicleSet>() : nullptr;
        if (!set) {
            Log::error("Vehicle set template Vehicles/", id, " is missing");
            // One unknown id costs only its own entry; the rest of the catalogue is still taken
            // over.
            continue;
        }
        base.emplace_back(set);
    }
    vehiclesBase = std::move(base);
    // The name index still refers to the previous catalogue, so the next findCatalogueSet() has to
    // build it again.
    catalogueBuilt_ = false;
    starterSet = starter;
    starterOffset = offset;
    return true;
}

void VehicleFleet::awake() {
    claimInstance();
    if (GameObject* g = gameObject(); g && !g->transform()->parent()) dontDestroyOnLoad(g);
    printPriceTables();
}

// Without a map store there is no load to wait for, so the world counts as ready.
bool VehicleFleet::worldReady() const {
    WorldMapStore* store = WorldMapStore::instance;
    return !store || store->finishedLoad;
}

void VehicleFleet::start() {
    // The owned sets come out onto the loaded map, not into an empty world.
    if (worldReady()) {
        // The store is noted before registered_ is set; otherwise update() would take this same
        // map for a new one and load the fleet a second time.
        loadedFor_ = WorldMapStore::instance;
        registered_ = true;
        SavedBehaviour::start();
    } else {
        startCoroutine(loadWhenWorldReady());
    }
}

// update() keeps running during the wait, but registered_ is still false, so it cannot bring the
// sets out before the base start has had its turn.
Coroutine VehicleFleet::loadWhenWorldReady() {
    co_await until([this] { return worldReady(); });
    loadedFor_ = WorldMapStore::instance;
    registered_ = true;
    SavedBehaviour::start();
}

void VehicleFleet::update() {
    pruneDeadSets();
    // A new map came in with a scene load: the owned sets come out on it (not in the world editor,
    // which edits the map without anyone's vehicles on it).
    WorldMapStore* store = WorldMapStore::instance;
    if (registered_ && store && store != loadedFor_.get() && store->finishedLoad && !EditorSelection::editorRunning()) {
        // Noting the store before the load makes each finished map set off one load rather than
        // one per frame.
        loadedFor_ = store;
        loadFromProfile();
    }
}

void VehicleFleet::onDestroy() {
    SavedBehaviour::onDestroy();
    releaseInstance();
}

// A set whose parts are gone leaves the live list. Its cached object is kept for the next time it
// is brought out, with only the stale `vehicles` cleared.
void VehicleFleet::pruneDeadSets() {
    std::erase_if(vehiclesInstances, [](const Ref<VehicleSet>& s) { return !s || !s->hasParts(); });
    for (auto& [i, s] : ownedSetCache)
        if (s && s->vehicles && !s->hasParts()) s->vehicles.reset();
}

void VehicleFleet::loadFromProfile() {
    // Everything is taken in first because spawnOwnedSets() appends to the live list without
    // looking for a set that is already there.
    despawnSets(std::nullopt);
    spawnOwnedSets(std::optional<Place>());
    giveStarterSet();
}

void VehicleFleet::saveToProfile() {
    SavedBehaviour::saveToProfile();
    ProfileStore* p = ProfileManager::currentStore();
    // While the list has not been loaded, nothing is known about what the profile holds, so its
    // stored count and ids are left as they are.
    if (!p || !own_ids) return;
    p->setInt("Vehicles", static_cast<int>(own_ids->size()));
    for (std::size_t i = 0; i < own_ids->size(); ++i) p->setString(vehicleKey(static_cast<int>(i), "_id"), (*own_ids)[i]);
}

// --- owned list --------------------------------------------------------------------------------------

void VehicleFleet::followProfile() {
    ProfileManager* m = ProfileManager::instance;
    std::shared_ptr<ProfileStore> now = m ? m->profile : nullptr;
    // idsProfile_ is weak: it does not keep the old profile alive, and once that is gone it locks
    // to null, so a new store at the same address is not mistaken for it. A list that was never
    // loaded has nothing to drop.
    if (!own_ids || idsProfile_.lock() == now) return;
    // Another profile is current: what was out belongs to the old one and is not saved into this.
    for (auto& s : vehiclesInstances)
        if (VehicleSet* set = s.get()) {
            set->destroyParts();
            // Only temporary sets are destroyed here; the objects of owned sets are in the cache
            // and go in the loop below, so none is destroyed twice.
            if (set->index == -1) destroy(set->gameObject());
        }
    vehiclesInstances.clear();
    for (auto& [i, s] : ownedSetCache)
        if (VehicleSet* set = s.get()) destroy(set->gameObject());
    ownedSetCache.clear();
    // An empty optional, unlike an empty list, makes loadOwnedIds() read the ids again from the
    // profile now current.
    own_ids.reset();
}

void VehicleFleet::loadOwnedIds() {
    followProfile();
    if (own_ids) return;
    ProfileManager* m = ProfileManager::instance;
    std::shared_ptr<ProfileStore> p = m ? m->profile : nullptr;
    // Without a profile the list is loaded as empty and null is noted. As soon as a profile
    // becomes current, followProfile() sees the difference and the list is read again.
    idsProfile_ = p;
    own_ids.emplace();
    int n = p ? p->getInt("Vehicles", 0) : 0;
    bool otherMap = p && n > 0 && p->isOtherMap();
    std::string text = "Vehicle own ids = ";
    for (int i = 0; i < n; ++i) {
        // When isOtherMap() holds, every owned combination starts put away: spawnOwnedSets()
        // passes over those whose flag is false.
        if (otherMap) setInstanceFlag(i, false);
        own_ids->push_back(p->getString(vehicleKey(i, "_id"), ""));
        text += own_ids->back() + " ";
    }
    Log::info(text);
}

std::vector<std::string>& VehicleFleet::ownIds() {
    loadOwnedIds();
    return *own_ids;
}

int VehicleFleet::ownedCount() { return static_cast<int>(ownIds().size()); }

void VehicleFleet::addOwnedSet(VehicleSet* set) {
    if (!set) return;
    // The stored list comes in first, so that the new id is appended to it rather than replacing it.
    loadOwnedIds();
    own_ids->push_back(set->id);
    // The index is the position just filled, so it is taken after the append. Only the list and
    // the cache change here; the live list is left alone, and saveToProfile() writes the id.
    set->index = static_cast<int>(own_ids->size()) - 1;
    ownedSetCache[set->index] = set;
}

void VehicleFleet::removeOwnedSet(int k) {
    loadOwnedIds();
    // The count from before the erase is kept because renumberRecords() must still reach the last
    // old record.
    int oldCount = static_cast<int>(own_ids->size());
    if (k < 0 || k >= oldCount) {
        Log::error("No owned vehicle ", k, " to remove");
        return;
    }
    own_ids->erase(own_ids->begin() + k);
    Ref<VehicleSet> removed;
    // The cache is rebuilt in a second map, since shifting keys in place could overwrite a
    // neighbour. Removing 1 out of 0 to 3 leaves 0 alone, turns 2 into 1 and 3 into 2, and each
    // set's own index moves along because findLiveUnit() and despawnSets() match by it.
    std::map<int, Ref<VehicleSet>> cache;
    for (auto& [key, s] : ownedSetCache) {
        if (key == k) {
            removed = s;
        } else if (key > k) {
            if (VehicleSet* set = s.get()) set->index = key - 1;
            cache[key - 1] = s;
        } else {
            cache[key] = s;
        }
    }
    ownedSetCache = std::move(cache);
    if (VehicleSet* set = removed.get()) {
        std::erase_if(vehiclesInstances, [set](const Ref<VehicleSet>& s) { return s.get() == set; });
        set->destroyParts();
        destroy(set->gameObject());
    }
    if (ProfileStore* p = ProfileManager::currentStore()) {
        renumberRecords(*p, k, oldCount);
        p->setInt("Vehicles", static_cast<int>(own_ids->size()));
    }
}

void VehicleFleet::renumberRecords(ProfileStore& p, int removed, int oldCount) {
    // The removed records go first, so that no leftover key mixes with the record that moves into
    // their number.
    for (const std::string& key : p.keysWithPrefix(vehicleKey(removed, "_"))) p.removeKey(key);
    // Going upwards, each record moves into a number that was just emptied. With 1 removed out of
    // four, "Vehicle_2_id" becomes "Vehicle_1_id" and then "Vehicle_3_id" becomes "Vehicle_2_id";
    // going downwards would run into records that have not moved yet.
    for (int i = removed + 1; i < oldCount; ++i) {
        std::string from = vehicleKey(i, "_"), to = vehicleKey(i - 1, "_");
        for (const std::string& key : p.keysWithPrefix(from)) p.renameKey(key, to + key.substr(from.size()));
    }
    // Couplings name the towed combination by its number.
    constexpr std::string_view suffix = "_con_group";
    for (const std::string& key : p.keysWithPrefix("Vehicle_")) {
        if (!std::string_view(key).ends_with(suffix)) continue;
        int group = p.getInt(key, -1);
        // With 1 removed, a coupling to 1 is cleared in both its group and its index key, one to 3
        // now names 2, and one to 0 stays. A stored -1 means no coupling and matches neither
        // branch, as `removed` is never negative.
        if (group == removed) {
            p.setInt(key, -1);
            p.setInt(key.substr(0, key.size() - suffix.size()) + "_con_index", -1);
        } else if (group > removed) {
            p.setInt(key, group - 1);
        }
    }
}

void VehicleFleet::setInstanceFlag(int ownIndex, bool value) {
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return;
    std::string key = vehicleKey(ownIndex, "_instance");
    p->removeKey(key);  // an older whole-number flag goes, so the key has one type
    p->setBool(key, value);
}

bool VehicleFleet::getInstanceFlag(int ownIndex) {
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return false;
    std::string key = vehicleKey(ownIndex, "_instance");
    // Asking with both defaults shows whether a true or false value is stored: equal answers come
    // from the store, differing ones are just the defaults. A missing key gives false and true,
    // then 0 from the whole-number read, and so counts as put away.
    bool a = p->getBool(key, false), b = p->getBool(key, true);
    if (a == b) return a;
    // Stored as a whole number by older code.
    return p->getInt(key, 0) != 0;
}

// --- lookups -----------------------------------------------------------------------------------------

VehicleSet* VehicleFleet::findCatalogueSet(const std::string& id) {
    // The index is built on the first lookup after configure(). Its key is the name of the
    // template's object, with the set's id used only when there is no object; of two templates
    // with the same name, the later one wins.
    if (!catalogueBuilt_) {
        catalogueBuilt_ = true;
        catalogueByName_.clear();
        for (auto& s : vehiclesBase)
            if (VehicleSet* set = s.get()) catalogueByName_[set->gameObject() ? set->gameObject()->name() : set->id] = set;
    }
    auto it = catalogueByName_.find(id);
    if (it == catalogueByName_.end() || !it->second) {
        Log::info("vehicle ", id, " does not exists!");
        return nullptr;
    }
    return it->second.get();
}

// Makes the set object at the first request and returns the cached one afterwards; a cached
// reference whose object is gone is replaced by a new copy. The result is null for an index
// outside the list or an id without a template. Having the object does not mean it is out: the
// spawn functions still restore it and enter it in the live list.
VehicleSet* VehicleFleet::getOwnedSet(int ownIndex) {
    if (ownIndex < 0) return nullptr;
    loadOwnedIds();
    if (ownIndex >= static_cast<int>(own_ids->size())) return nullptr;
    auto it = ownedSetCache.find(ownIndex);
    if (it != ownedSetCache.end() && it->second) return it->second.get();
    VehicleSet* tpl = findCatalogueSet((*own_ids)[static_cast<std::size_t>(ownIndex)]);
    if (!tpl) return nullptr;
    // Kept below the fleet, so an owned set outlives scene loads as the fleet does.
    GameObject* o = instantiate(tpl->gameObject(), transform());
    auto* set = o->getComponent<VehicleSet>();
    set->index = ownIndex;
    ownedSetCache[ownIndex] = set;
    return set;
}

std::vector<int> VehicleFleet::ownIndicesOfType(VehicleSetType type) {
    std::vector<int> out;
    auto& ids = ownIds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // An id missing from the profile is loaded as an empty string. Its position still counts,
        // so the indices returned remain own indices.
        if (ids[i].empty()) continue;
        VehicleSet* tpl = findCatalogueSet(ids[i]);
        if (tpl && tpl->type == type) out.push_back(static_cast<int>(i));
    }
    return out;
}

std::vector<VehicleSet*> VehicleFleet::catalogueSetsForLoad(LoadType load) {
    std::vector<VehicleSet*> out;
    for (auto& s : vehiclesBase)
        if (VehicleSet* set = s.get())
            for (LoadType l : set->compatibleLoads)
                if (l == load) out.push_back(set);
    return out;
}

std::vector<int> VehicleFleet::ownIndicesForLoad(LoadType load) {
    auto& ids = ownIds();
    std::vector<VehicleSet*> sets = catalogueSetsForLoad(load);
    std::vector<int> out;
    // Going through the owned ids rather than the templates gives each own index at most once and
    // in rising order, also when several owned combinations share an id.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (std::any_of(sets.begin(), sets.end(), [&](VehicleSet* s) { return s->id == ids[i]; }))
            out.push_back(static_cast<int>(i));
    return out;
}

VehicleUnit* VehicleFleet::findLiveDrivable() {
    for (auto& s : vehiclesInstances)
        if (VehicleSet* set = s.get())
            if (auto* d = dynamic_cast<DrivableVehicle*>(set->part(0))) return d;
    return nullptr;
}

VehicleUnit* VehicleFleet::findLiveUnit(int ownIndex, int unitIndex) {
    // Temporary sets all carry -1, so a negative index would otherwise find one of them.
    if (ownIndex < 0) return nullptr;
    for (auto& s : vehiclesInstances)
        if (VehicleSet* set = s.get(); set && set->index == ownIndex) return set->part(unitIndex);
    return nullptr;
}

// --- out and in --------------------------------------------------------------------------------------

std::optional<VehicleFleet::Place> VehicleFleet::placeOf(const Transform* t) {
    // The pose is copied, so a place kept for a later line-up does not depend on the transform it
    // came from. A null transform gives an empty place, which asks the owned spawn functions for
    // the stored pose.
    if (!t) return std::nullopt;
    return Place{t->position(), t->rotation()};
}

void VehicleFleet::spawnOwnedSets(const Transform* place) { spawnOwnedSets(placeOf(place)); }

void VehicleFleet::spawnOwnedSets(std::optional<Place> place) {
    loadOwnedIds();
    std::vector<VehicleSet*> lined;
    int n = static_cast<int>(own_ids->size());
    for (int i = 0; i < n; ++i) {
        if (!getInstanceFlag(i)) continue;
        VehicleSet* set = getOwnedSet(i);
        if (!set) continue;
        set->restoreSet();
        if (!place) set->loadPose();
        lined.push_back(set);
        vehiclesInstances.emplace_back(set);
    }
    // After every set is out, so that a trailer of a later set can be found.
    if (!place) {
        for (VehicleSet* set : lined) {
            set->reconnect();
            set->holdUntilGround(nullptr);
        }
    }
    // With a place, all the sets form a single row in own index order, instead of each being lined
    // up at the same spot.
    if (place) lineUpSets(lined, *place, true);
}

VehicleSet* VehicleFleet::spawnOwnedSetAt(int ownIndex, const Transform* place) {
    return spawnOwnedSetAt(ownIndex, placeOf(place));
}

VehicleSet* VehicleFleet::spawnOwnedSetAt(int ownIndex, std::optional<Place> place) {
    loadOwnedIds();
    VehicleSet* set = getOwnedSet(ownIndex);
    if (!set) return nullptr;
    set->restoreSet();
    if (!place) set->loadPose();
    // The set may be out already, and a second entry would make later passes over the live list
    // handle it twice.
    if (std::none_of(vehiclesInstances.begin(), vehiclesInstances.end(), [set](const Ref<VehicleSet>& s) { return s.get() == set; }))
        vehiclesInstances.emplace_back(set);
    if (!place) {
        set->reconnect();
        set->holdUntilGround(nullptr);
    } else {
        lineUpSets({set}, *place, true);
    }
    return set;
}

VehicleSet* VehicleFleet::spawnTemporarySet(const std::string& id, const Transform* place) {
    return spawnTemporarySet(id, placeOf(place));
}

VehicleSet* VehicleFleet::spawnTemporarySet(const std::string& id, std::optional<Place> place) {
    // A change of profile is dealt with first; left until later, followProfile() would clear the
    // new set away along with the old profile's sets.
    loadOwnedIds();
    VehicleSet* set = VehicleSet::createSetFromResources(id, -1);
    if (!set) return nullptr;
    vehiclesInstances.emplace_back(set);
    if (place) lineUpSets({set}, *place, true);
    return set;
}

void VehicleFleet::despawnSets(const std::optional<std::vector<int>>& ownIndices) {
    // Two passes: each set is saved while all the others still have their parts, and the live list
    // is not changed while it is being walked.
    std::vector<VehicleSet*> marked;
    for (auto& s : vehiclesInstances) {
        VehicleSet* set = s.get();
        if (!set) continue;
        set->saveSet();
        if (listed(ownIndices, set->index)) marked.push_back(set);
    }
    for (VehicleSet* set : marked) {
        std::erase_if(vehiclesInstances, [set](const Ref<VehicleSet>& s) { return s.get() == set; });
        set->destroyParts();
        // An owned set keeps its object in the cache for the next spawn; a temporary one has no
        // further use.
        if (set->index == -1) destroy(set->gameObject());
    }
}

void VehicleFleet::putAwaySets(const std::optional<std::vector<int>>& ownIndices) {
    loadOwnedIds();
    despawnSets(ownIndices);
    // Clearing the flags is what keeps these combinations in at the next spawnOwnedSets(). Without
    // a list this covers every owned combination, including those that were not out.
    if (ownIndices) {
        for (int i : *ownIndices) setInstanceFlag(i, false);
    } else {
        for (int i = 0; i < static_cast<int>(own_ids->size()); ++i) setInstanceFlag(i, false);
    }
}

// Places all the sets as one row that starts at the given place. Their parts share a single
// SetLine, numbered across the sets: a set of two parts takes slots 0 and 1, and a following set
// of three takes 2 to 4. The first slot is fixed here, layoutChain() fills in the rest, and only
// then does applyLayout() use the result.
void VehicleFleet::lineUpSets(const std::vector<VehicleSet*>& sets, Place place, bool onGround, bool afterWait) {
    std::size_t n = 0;
    for (VehicleSet* s : sets) {
        s->cancelGroundHold();  // placed anew: an earlier wait must not move it back
        n += static_cast<std::size_t>(s->partCount());
    }
    // Without a single part there is no first slot to write to.
    if (n == 0) return;
    SetLine line(n);
    line.positions[0] = place.position;
    line.rotations[0] = place.rotation;
    Vector3 direction = place.rotation * Vector3::forward();
    if (onGround) {
        RaycastHit hit;
        int mask = LayerMask::getMask({"Default"});
        if (PhysicsWorld* world = PhysicsWorld::find();
            world && world->raycast(place.position + Vector3::up(), Vector3::down(), hit, 99.0f, mask,
                                    QueryTriggerInteraction::Ignore)) {
            line.positions[0] = hit.point + Vector3(0.0f, 0.25f, 0.0f);
            Vector3 along = Vector3::projectOnPlane(direction, hit.normal);
            // A heading that points almost straight along the ground's normal leaves nothing to
            // project, and normalising it would give no usable direction, so the place's own
            // rotation is kept.
            if (along.sqrMagnitude() > 1e-8f) {
                line.rotations[0] = Quaternion::lookRotation(along.normalized(), Vector3::up());
                // The parts behind follow the slope the first part stands on, rather than the level
                // line, which would sink them into a rise or hang them over a dip.
                direction = line.rotations[0] * Vector3::forward();
                line.up = line.rotations[0] * Vector3::up();
            }
        }
    }
    int first = 0;
    for (VehicleSet* s : sets) {
        int count = s->partCount();
        if (count > 0) s->layoutChain(direction, true, line, first, first + count - 1);
        first += count;
    }
    // The count starts again at 0 so that each set reads back the slots it was given in the first
    // pass.
    first = 0;
    for (VehicleSet* s : sets) {
        int count = s->partCount();
        if (count > 0) s->applyLayout(line, first, first + count - 1);
        first += count;
    }
    // Ground the line-up's short ray missed but that is there all the same (further down, or under
    // the set rather than the place) is not waited for; ground under the place but not yet under a
    // part further back (its terrain tile still streaming in) is.
    if (!onGround) return;
    auto bare = std::find_if(sets.begin(), sets.end(), [](VehicleSet* s) { return !s->groundBelow(); });
    const bool streaming = !afterWait && PendingWork::streaming().count() > 0;
    if (bare == sets.end() && !streaming) return;
    // No ground there yet (its terrain is still streaming in), or the world still streaming in
    // around it (a road's surface over the terrain they stand on): the sets wait where they are,
    // held still, and are lined up again once it has come. The first set without ground (else the
    // first) carries the new line-up, so its wait never ends at once.
    std::vector<Ref<VehicleSet>> waiting(sets.begin(), sets.end());
    Ref<VehicleFleet> fleet(this);
    VehicleSet* waiter = bare != sets.end() ? *bare : sets.front();
    waiter->holdUntilGround([fleet, waiting, place] {
        std::vector<VehicleSet*> alive;
        for (const Ref<VehicleSet>& s : waiting)
            if (VehicleSet* set = s.get()) alive.push_back(set);
        if (VehicleFleet* f = fleet.get(); f && !alive.empty()) f->lineUpSets(alive, place, true, true);
    });
    // Only the waiter carries the callback, so the row is lined up again once, not once per set.
    // That line-up begins by cancelling the ground hold of each set, which also ends the waits
    // started here.
    for (VehicleSet* s : sets)
        if (s != waiter) s->holdUntilGround(nullptr);
}

// --- starter -----------------------------------------------------------------------------------------

std::optional<VehicleFleet::Place> VehicleFleet::starterPlace() const {
    const Transform* player = nullptr;
    for (WorldObject* o : findObjectsOfType<WorldObject>()) {
        // A vehicle start wins as soon as it is met, even after a player start was seen; the first
        // player start is only remembered for the case that none turns up.
        if (o->type == WorldObjectType::VehicleStart) return placeOf(o->transform());
        if (o->type == WorldObjectType::PlayerStart && !player) player = o->transform();
    }
    if (player) return Place{player->transformPoint(starterOffset), player->rotation()};
    return std::nullopt;
}

void VehicleFleet::giveStarterSet() {
    ProfileStore* p = ProfileManager::currentStore();
    // ownIds() also loads the list, which makes the direct use of own_ids below valid.
    if (!p || starterSet.empty() || !ownIds().empty()) return;
    // Only a profile that never stored its fleet: one that sold its last vehicle stays empty.
    if (p->getInt("Vehicles", -1) >= 0) return;
    // A starter that is not in the catalogue leaves the profile untouched, with no count stored,
    // so it is tried again at the next load.
    if (!findCatalogueSet(starterSet)) return;
    own_ids->push_back(starterSet);
    int index = static_cast<int>(own_ids->size()) - 1;
    p->setInt("Vehicles", static_cast<int>(own_ids->size()));
    p->setString(vehicleKey(index, "_id"), starterSet);
    setInstanceFlag(index, true);
    Log::info("Starter vehicle ", starterSet, " given");
    // On a map without either start a default place is passed rather than an empty one, which
    // would ask for a stored pose that a combination just given does not have.
    spawnOwnedSetAt(index, starterPlace().value_or(Place{}));
}

// --- price tables ------------------------------------------------------------------------------------

void VehicleFleet::printPriceTables() {
    ContractPricing* pricing = ContractPricing::instance;
    if (!pricing || vehiclesBase.empty()) return;
    auto showName = [&](LoadType l) {
        const LoadTypeInfo* info = pricing->loadTypeInfo(l);
        std::string key = info ? info->showName : loadTypeName(l);
        return Localization::translate(key);
    };
    struct Range {
        float low, top;
    };
    auto range = [&](const VehicleSet& s, LoadType l, float budget) {
        // Whichever limit is reached first counts. With a maxBulk of 40 and a weight limit reached
        // at a bulk of 30, the capacity is 30 and the largest amount priced is 29.99, or less if
        // the budget allows less.
        float capacity = std::min(s.maxBulk, pricing->bulkForWeight(l, s.maxWeight));
        float topAmount = std::min(capacity - 0.01f, pricing->amountForPrice(l, budget, 50.0f));
        float lowAmount =
            std::min(std::max(pricing->bulkForWeight(l, 0.0f) + 0.01f, pricing->amountForPrice(l, budget, 50.0f)), topAmount);
        return Range{std::floor(pricing->contractPrice(l, lowAmount, 50.0f)), std::floor(pricing->contractPrice(l, topAmount, 50.0f))};
    };
    // The tables only go to the log, so an exception while pricing is reported there and does not
    // get out into awake().
    try {
        std::string first;
        float budget = pricing->levelBudget(0);
        for (auto& ref : vehiclesBase) {
            VehicleSet* s = ref.get();
            if (!s || s->compatibleLoads.empty()) continue;
            LoadType lowLoad = s->compatibleLoads.front(), topLoad = lowLoad;
            // Starting from the opposite extremes lets the first load set both ends; on a tie the
            // load listed earlier keeps its place.
            float low = std::numeric_limits<float>::max(), top = std::numeric_limits<float>::lowest();
            for (LoadType l : s->compatibleLoads) {
                Range r = range(*s, l, budget);
                if (r.low < low) low = r.low, lowLoad = l;
                if (r.top > top) top = r.top, topLoad = l;
            }
            first += padRight(s->displayName(), 18) + " = (" + padRight(currency(low), 10) + ":" +
                     padRight(showName(lowLoad), 12) + " - " + padRight(currency(top), 10) + ":" +
                     padRight(showName(topLoad), 12) + ")\n";
        }
        Log::info(first);
        std::string second;
        for (const LoadTypeInfo& info : pricing->infos) {
            second += padRight(showName(info.type), 18) + " = ";
            // These three are carried from level to level, so the column for level 2 spans the
            // prices of levels 0 to 2.
            float low = std::numeric_limits<float>::max(), top = 0.0f;
            bool any = false;
            for (int level = 0; level <= 4; ++level) {
                float b = pricing->levelBudget(level);
                for (auto& ref : vehiclesBase) {
                    VehicleSet* s = ref.get();
                    if (!s || !s->acceptsLoad(info.type)) continue;
                    Range r = range(*s, info.type, b);
                    low = std::min(low, r.low);
                    top = std::max(top, r.top);
                    any = true;
                }
                // Until some set accepts the load, `low` still holds its huge starting value, so
                // zero is printed in its place.
                second += "(" + padRight(currency(any ? low : 0.0f), 10) + " - " + padRight(currency(top), 10) + "), ";
            }
            second += "\n";
        }
        Log::info(second);
    } catch (const std::exception& e) {
        Log::error("Vehicle price tables: ", e.what());
    }
}
