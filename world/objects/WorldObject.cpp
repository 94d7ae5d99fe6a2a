/*
 * Keeps a world object's pose and options, and moves them between the scene, a binary record and
 * the state used in play. The pose lives in a snapshot in map coordinates behind a lock; getters
 * and setters convert it to and from scene coordinates, while the record holds map coordinates
 * directly. A record is a version, the pose and one bag of values per option, matched to the
 * options by uid. Loading only fills the snapshot and the options, and activate then carries both
 * over to the live object. Stripping removes the editing components and empties the lists.
 */
#include "world/objects/WorldObject.h"

#include <exception>

#include "core/components/BehaviourToggle.h"
#include "core/runtime/GameUtils.h"
#include "world/terrain/ElevationSkirt.h"
#include "editor/EditorSelection.h"
#include "editor/ResourceObjectSpawner.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/ReadError.h"
#include "engine/render/MeshRenderer.h"
#include "roads/GraphPointTag.h"
#include "roads/GridPolyline.h"
#include "roads/NavGraph.h"
#include "world/roads/RoadElement.h"
#include "world/roads/RoadMeshBender.h"
#include "world/sections/RoadPiece.h"
#include "core/runtime/MapOrigin.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/terrain/TerrainManager.h"

namespace {
// The bag tags of the record: 1 int, 2 float, 3 bool, 4 text, 5 3-vector, 6 quaternion.
const RecordTagTable& bagTags() {
    static const RecordTagTable table{{1, RecordType::Int},  {2, RecordType::Float},   {3, RecordType::Bool},
                                      {4, RecordType::Text}, {5, RecordType::Vector3}, {6, RecordType::Quaternion}};
    return table;
}

// key, tag, value: the typed record codec's entry for the kinds the bag holds; any other kind is its
// key and the tag 0 alone.
void writeBagEntry(engine::BinaryWriter& w, const std::string& key, const RecordValue& value) {
    if (!bagTags().tagOf(recordTypeOf(value))) {
        w.writeString(key);
        w.writeInt32(0);
        return;
    }
    // The codec encodes whole lists, so the entry is written as a list of one and its leading
    // 4-byte count is dropped. The caller writes a single count for the whole bag instead.
    RecordList one;
    one.put(key, value);
    engine::MemoryStream entry;
    engine::BinaryWriter ew(entry);
    TypedRecordCodec::write(ew, one, bagTags());
    w.writeBytes(entry.bytes().subspan(4));  // without the codec's count
}
}  // namespace

WorldObject::WorldObject() : state_(std::make_shared<WorldObjectState>()) {}

// A copy gets its own snapshot (same pose) and its own lock; whether its data is read is the store's
// business, so it starts unread.
WorldObject::WorldObject(const WorldObject& o)
    : engine::Cloneable<WorldObject, UniqueIdComponent>(o), type(o.type), important(o.important),
      removeOnFinal(o.removeOnFinal), hashKeys(o.hashKeys), hashValues(o.hashValues), os(o.os), worldPos(o.worldPos),
      worldBounds(o.worldBounds), id(o.id), original(o.original), recordVersion(o.recordVersion),
      optionBags(o.optionBags), state_(std::make_shared<WorldObjectState>()) {
    // Only the source needs locking, since the new state is not yet shared with anyone. The map
    // elementsByUid is not copied here; initInstance rebuilds it from the copied key and value
    // lists.
    std::lock_guard<std::mutex> guard(o.state_->lock);
    state_->worldSnapshot = o.state_->worldSnapshot;
}

// The terrain manager's version wins over the map store's. With neither present the answer is 1,
// so readObjectRecord then refuses any record above version 1.
std::int32_t WorldObject::appVersion() {
    if (TerrainManager* t = TerrainManager::instance) return t->version;
    if (WorldMapStore* s = WorldMapStore::instance) return s->version;
    return 1;
}

// ---- pose ----

SafeTransform WorldObject::getSafeTransform() const {
    SafeTransform t;
    {
        // The lock covers only the copy of the snapshot; the conversion to scene coordinates works
        // on the local copy afterwards.
        std::lock_guard<std::mutex> guard(state_->lock);
        t = state_->worldSnapshot;
    }
    t.position = MapOrigin::worldToLocal(engine::Vector3D(t.position));
    return t;
}

void WorldObject::setSafeTransform(const SafeTransform& scene) {
    SafeTransform t = scene;
    // Converted before the lock is taken, so the finished pose replaces the old one in a single
    // step and a reader under the lock cannot meet a scene position in the snapshot.
    t.position = MapOrigin::localToWorld(scene.position).toVector3();
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->worldSnapshot = t;
}

// The record is written from the snapshot, not from the live transform, so a moved object has to
// pass through here, or through setSafeTransform, before it is saved.
void WorldObject::storeTransform() { setSafeTransform(SafeTransform::fromTransform(*transform(), false)); }

// ---- record ----

void WorldObject::writeObjectTransform(engine::BinaryWriter& w) {
    // Besides writing the pose, this refreshes worldPos and worldBounds as a side effect of
    // saving.
    SafeTransform s = getSafeTransform();
    const engine::Vector3D map = MapOrigin::localToWorld(s.position);
    const engine::Vector3 p = map.toVector3();
    worldPos = map;
    // Starts as a point at the object's position, which therefore always lies inside the bounds.
    // On one axis, position 10 and a renderer from 12 to 15 give 10 to 15; without renderers the
    // size stays zero.
    worldBounds = engine::Bounds(p, engine::Vector3());
    for (engine::MeshRenderer* r : gameObject()->getComponentsInChildren<engine::MeshRenderer>(false)) {
        // The editor's handles on the object (road knobs, landmark points) are no part of its extent.
        if (!r->enabled() || EditorSelection::isEditorHandle(r->transform())) continue;
        engine::Bounds b = r->bounds();
        worldBounds.encapsulate(MapOrigin::localToWorld(b.min()).toVector3());
        worldBounds.encapsulate(MapOrigin::localToWorld(b.max()).toVector3());
    }
    SafeTransform::fromPositionRotationScale(p, s.rotation, s.localScale).write(w);
}

void WorldObject::save(engine::BinaryWriter& w, const IdRemap* /*idMap*/) {
    // The version leads the record so that readObjectRecord can refuse a newer one before it
    // touches the pose or the options.
    w.writeInt32(WorldMapStore::instance ? WorldMapStore::instance->version : 1);
    writeObjectTransform(w);
    // References that no longer point to an option are left out of the count, just as the loop
    // below skips them. The two tests must agree, or the reader would expect a different number of
    // bags.
    std::int32_t count = 0;
    for (const auto& o : os)
        if (o) ++count;
    w.writeInt32(count);
    for (const auto& ref : os) {
        EditorObjectOption* option = ref.get();
        if (!option) continue;
        // An option keeps the uid it is given here on every later save.
        if (option->uid.empty()) option->uid = GameUtils::newUid();
        w.writeString(option->uid);
        OptionProperties data;
        option->save(data);
        w.writeInt32(static_cast<std::int32_t>(data.size()));
        for (const auto& [key, value] : data) writeBagEntry(w, key, value);
    }
}

void WorldObject::readObjectTransform(engine::BinaryReader& r) {
    // The stored position is already in map coordinates, so it goes into the snapshot as it is.
    // Going through setSafeTransform would convert it a second time.
    SafeTransform t = SafeTransform::read(r);
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->worldSnapshot = t;
}

void WorldObject::readObjectRecord(engine::BinaryReader& r) {
    recordVersion = r.readInt32();
    // An equal version is accepted: with app version 5, a record of version 5 loads and one of
    // version 6 throws.
    if (recordVersion > appVersion()) throw engine::ReadError("Object version greater app version");
    readObjectTransform(r);
    // The smallest option entry is 5 bytes, one for the length of an empty uid and four for the
    // count of its values, which limits n by the bytes that are left.
    std::int32_t n = r.readLength(1 + 4);
    std::map<std::string, OptionProperties> bags;
    for (std::int32_t i = 0; i < n; ++i) {
        std::string optionUid = r.readString();
        OptionProperties data;
        if (auto error = TypedRecordCodec::read(r, bagTags(), data)) throw engine::ReadError(*error);
        // If a uid occurs twice in the record, the later bag replaces the earlier one.
        bags[optionUid] = std::move(data);
    }
    // Options load only once every bag is read: a cut record leaves them as they were.
    optionBags = std::move(bags);
    for (const auto& ref : os)
        if (EditorObjectOption* option = ref.get()) {
            // An option without a bag keeps its present values. A bag without an option is not an
            // error and stays in optionBags.
            auto bag = optionBags.find(option->uid);
            if (bag != optionBags.end()) option->load(bag->second);
        }
}

// The three entry points read the same record; the graph kind and the block position play no part
// here.
void WorldObject::load(engine::BinaryReader& r) { readObjectRecord(r); }
void WorldObject::loadGraphData(NavGraphKind, engine::BinaryReader& r) { readObjectRecord(r); }
void WorldObject::loadBaked(engine::Vector2Int, engine::BinaryReader& r) { readObjectRecord(r); }

void WorldObject::collectInto(std::set<WorldObject*>& objects) { objects.insert(this); }

void WorldObject::initInstance(bool /*poolCopy*/) {
    {
        std::lock_guard<std::mutex> guard(elementsLock_);
        elementsByUid.clear();
        // The two lists are read in pairs up to the shorter one, and a repeated key keeps its last
        // value. The lock keeps findElement from searching a half-built map.
        for (std::size_t i = 0; i < hashKeys.size() && i < hashValues.size(); ++i) elementsByUid[hashKeys[i]] = hashValues[i];
    }
    for (ResourceObjectSpawner* s : gameObject()->getComponentsInChildren<ResourceObjectSpawner>(true)) s->load();
}

void WorldObject::activate() {
    gameObject()->setActive(true);
    getSafeTransform().applyTo(*transform());
    // Loading an option may only store its choice, as the variant options do, so apply is what
    // makes it visible on the object.
    for (const auto& ref : os)
        if (EditorObjectOption* option = ref.get()) option->apply();
}

// Null means either an unknown uid or an element that no longer exists. The lock covers the lookup
// only and does not keep the returned element alive.
UniqueIdComponent* WorldObject::findElement(const std::string& elementUid) {
    std::lock_guard<std::mutex> guard(elementsLock_);
    auto it = elementsByUid.find(elementUid);
    return it == elementsByUid.end() ? nullptr : it->second.get();
}

// ---- stripping ----

void WorldObject::stripComponent(engine::Component* component, bool wholeObject) {
    // The callers walk a list collected beforehand, and removing a whole object can take later
    // entries of that list with it, hence the checks that component and object are still alive.
    if (!component || !component->isAlive()) return;
    engine::GameObject* g = component->gameObject();
    if (!g || !g->isAlive()) return;
    // An object with at most two components and no children is removed entirely, as little else
    // would remain. With three components, or with a child, only the given component goes.
    if (wholeObject || (g->components().size() <= 2 && g->transform()->childCount() == 0))
        GameUtils::destroySafe(engine::Ref<engine::Object>(g));
    else
        GameUtils::destroySafe(engine::Ref<engine::Object>(component));
}

template <class T>
void WorldObject::stripComponentsOfType(bool wholeObject) {
    for (T* c : gameObject()->getComponentsInChildren<T>(true)) stripComponent(c, wholeObject);
}

void WorldObject::stripEditorComponents() {
    // In this order; the snapping kinds join the list as they are built (AIPointRule, SnapConnector and
    // SnapPlacer beside the road pieces).
    stripComponentsOfType<GraphPointTag>(false);
    stripComponentsOfType<NavGraph>(false);
    stripComponentsOfType<RoadPiece>(false);
    stripComponentsOfType<GridPolyline>(false);
    stripComponentsOfType<RoadLinkInfo>(false);
    stripComponentsOfType<ElevationSkirt>(true);
    stripComponentsOfType<BlockMeshSet>(true);
    stripComponentsOfType<RoadMeshBender>(false);
    stripComponentsOfType<BehaviourToggle>(false);
    // Each option decides what it leaves behind; a variant option, for example, removes the
    // variants not chosen and then itself.
    for (const auto& ref : os)
        if (EditorObjectOption* option = ref.get()) option->stripForPlay();
    // Cleared only after the loop above, which still needs the options. From here on, save would
    // write an option count of 0.
    hashKeys.clear();
    hashValues.clear();
    os.clear();
}
