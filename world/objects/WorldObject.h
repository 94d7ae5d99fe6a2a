#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "editor/EditorObjectOption.h"
#include "editor/UniqueIdComponent.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3D.h"
#include "roads/NavGraphKind.h"
#include "core/runtime/SafeTransform.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class Component;
}  // namespace engine

enum class WorldObjectType : std::int32_t { None = 0, PlayerStart = 1, VehicleStart = 2, Road = 3, RoadPoint = 4 };

// Old placed-object id -> new id, for copies whose internal links must point at the copies.
using IdRemap = std::map<std::string, std::string>;

// What worker threads may read of a placed object while the frame thread owns the object itself: its
// pose in map coordinates and whether its data has been read. Shared, so that a streaming thread
// holding it never reads a destroyed object.
struct WorldObjectState {
    std::mutex lock;
    SafeTransform worldSnapshot;  // position in map coordinates
    std::atomic<bool> loaded{false};
};

// The base of everything placed on a map (buildings, signs, start points, road sections). The map
// store makes a placed copy from the catalogue template named by `uid`, gives it its own `id`, and
// reads its record from the object's block in the map file (at once, or on the block worker while
// the copy waits switched off); `activate` then puts it in the scene. Subclasses append their own
// data to the record.
//
// Record, little-endian: int32 version (the map store's `version`), position x, y, z (float32, map
// coordinates), rotation x, y, z, w, scale x, y, z, int32 N, N option bags {string option uid,
// int32 M, M entries {string key, int32 tag, value}}, then the subclass's data. Tags: 1 int32,
// 2 float, 3 bool, 4 string, 5 Vector3, 6 Quaternion; 0 for any other kind, written without a value
// and dropped on reading.
//
// Threads: load, loadGraphData and loadBaked may run on the map block worker (the object is off then
// and nothing else touches it); the snapshot is read and written under its lock from any thread;
// everything else is frame-thread work. A placed copy that waits for its block must be destroyed
// through the map store (which holds the destruction back until the read is done).
class WorldObject : public engine::Cloneable<WorldObject, UniqueIdComponent> {
public:
    WorldObject();
    WorldObject(const WorldObject& other);
    const char* typeName() const override { return "WorldObject"; }

    // ---- template data ----
    WorldObjectType type = WorldObjectType::None;
    // While playing, loaded with the map instead of by streaming.
    bool important = false;
    // Destroyed instead of stripped when a map is prebuilt.
    bool removeOnFinal = false;
    std::vector<std::string> hashKeys;
    std::vector<engine::Ref<UniqueIdComponent>> hashValues;
    std::vector<engine::Ref<EditorObjectOption>> os;

    // ---- placed copy ----
    // Map position and bounds, recomputed whenever the record is written.
    engine::Vector3D worldPos;
    engine::Bounds worldBounds;
    std::string id;
    engine::Ref<WorldObject> original;
    std::int32_t recordVersion = 0;
    std::map<std::string, OptionProperties> optionBags;
    std::map<std::string, engine::Ref<UniqueIdComponent>> elementsByUid;

    // Set once the record has been read and applied.
    bool isLoaded() const { return state_->loaded.load(std::memory_order_acquire); }
    void setLoaded(bool value) { state_->loaded.store(value, std::memory_order_release); }
    const std::shared_ptr<WorldObjectState>& sharedState() const { return state_; }

    // ---- record (slot order) ----
    virtual void writeObjectTransform(engine::BinaryWriter& writer);
    virtual void loadGraphData(NavGraphKind kind, engine::BinaryReader& reader);
    // `idMap` is given when the editor copies objects; the base passes it on untouched.
    virtual void save(engine::BinaryWriter& writer, const IdRemap* idMap);
    virtual void collectInto(std::set<WorldObject*>& objects);
    // Right after instantiation; `poolCopy` marks the hidden copy that serves data reads.
    virtual void initInstance(bool poolCopy);
    // Frame thread: switches the object on, puts it at its stored pose and applies the options.
    virtual void activate();
    virtual void load(engine::BinaryReader& reader);
    virtual void loadBaked(engine::Vector2Int cell, engine::BinaryReader& reader);
    // Removes editor-only parts when a map is prebuilt for play.
    virtual void stripEditorComponents();

    // Reads the record up to and including the option bags and hands each bag to its option. A version
    // above the game's fails with "Object version greater app version" before anything else is read.
    void readObjectRecord(engine::BinaryReader& reader);
    void readObjectTransform(engine::BinaryReader& reader);

    // ---- pose ----
    // The snapshot with its position in scene coordinates. Any thread.
    SafeTransform getSafeTransform() const;
    // Stores a scene-coordinate pose (kept in map coordinates). Any thread.
    void setSafeTransform(const SafeTransform& scene);
    // Snapshot of the object's own world pose. Frame thread.
    void storeTransform();

    UniqueIdComponent* findElement(const std::string& elementUid);

    // Destroys the component, or its whole object when asked or when that object holds nothing else
    // (its transform and this component, no children).
    static void stripComponent(engine::Component* component, bool wholeObject);
    // Every component of the kind below the object, inactive ones included (defined where used).
    template <class T>
    void stripComponentsOfType(bool wholeObject);

    // The highest record version this build reads (the terrain manager's version, else the map
    // store's, else 1).
    static std::int32_t appVersion();

private:
    std::shared_ptr<WorldObjectState> state_;
    mutable std::mutex elementsLock_;
};
