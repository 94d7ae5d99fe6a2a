#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/runtime/TimeSlicedUpdater.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "roads/RoadLine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class ObjectScatterer;

// What a scatterer places along a chain of road lines and how: the templates, their spacing, offsets
// and turn, and the share kept (`prob`, scaled by an integer graphics setting when `option` is set).
class ScatterDefinition : public engine::Cloneable<ScatterDefinition> {
public:
    const char* typeName() const override { return "ScatterDefinition"; }

    std::vector<engine::Ref<engine::GameObject>> objs;
    bool alignY = false;
    bool align = false;
    float padding = 0.0f;
    float minSpace = 0.0f;
    engine::Vector2 offset;
    engine::Vector2 offsetVar;
    float rotVar = 0.0f;
    bool fitLength = false;
    float prob = 1.0f;
    std::string option;
    std::int32_t optionMax = 1;

    float currentProbability() const;
};

// One placed instance, in the frame of the line that lists it.
struct GenObjInfo {
    engine::Ref<ObjectScatterer> gen;
    std::int32_t idi = 0;
    engine::Vector3 pos;
    engine::Quaternion rot;
};
using GenObjEntry = std::optional<GenObjInfo>;

// Where one placement run stands on the chain's combined points.
struct ScatterCursor {
    std::int32_t segmentIndex = 0;
    std::int32_t pickIndex = 0;
    engine::Vector3 position, forward, right;
};

// A road line that places copies of its definition's templates along the whole chain of linked lines
// (fences, posts, poles): placed in the editor when the road is rebuilt, stored per line, spawned in
// play a few per frame through the dispatcher and again when the density setting changes.
//
// Record (the line's block in the road element's record): int32 entry count, then per entry int32
// idi and, when idi >= 0, pos (3 x float32) and rot (4 x float32); an empty entry is idi -1.
class ObjectScatterer : public engine::Cloneable<ObjectScatterer, RoadLine>, public TimeSlicedJob {
public:
    ObjectScatterer() = default;
    // A copy has placed nothing and is registered nowhere.
    ObjectScatterer(const ObjectScatterer& o)
        : engine::Cloneable<ObjectScatterer, RoadLine>(o), TimeSlicedJob(o), def(o.def), overlapMask(o.overlapMask) {}
    const char* typeName() const override { return "ObjectScatterer"; }

    engine::Ref<ScatterDefinition> def;
    float lastAppliedProbability = -1.0f;
    std::vector<ObjectScatterer*> chainLines;
    std::int32_t overlapMask = 0;
    // This line's instances, then one end marker (the next line's first, in this frame, or empty).
    std::vector<GenObjEntry> instances;

    void rebuild() override { rebuildFromStart(); }
    void rebuildFromStart();
    void regenerateChain();
    void placeInElement(const std::vector<engine::Vector3>& points, const std::vector<engine::Vector3>& forwards,
                        const std::vector<engine::Vector3>& rights, const std::vector<int>& picks, int endIndex, float gap,
                        ScatterCursor& cursor);
    GenObjEntry placeInstance(ScatterCursor& cursor, int pick, engine::GameObject* tpl);
    static engine::Bounds localMeshBounds(engine::GameObject* tpl);
    void applyInstances();
    engine::GameObject* spawnInstance(const GenObjEntry& entry, const GenObjEntry& next);
    void slicedUpdate() override;
    // Raises on every new placement and spawn pass: spawns posted before are dropped.
    std::uint64_t spawnGeneration() const { return spawnGeneration_; }

    // The record's entries as plain data (idi, pos, rot; idi -1 for an empty entry); throws ReadError
    // on truncated data. `entriesFromBytes` is the whole reader over bytes (a fuzz target calls it).
    struct StoredEntry {
        std::int32_t idi = -1;
        engine::Vector3 pos;
        engine::Quaternion rot;
    };
    static std::vector<StoredEntry> readEntries(engine::BinaryReader& reader);
    static std::optional<std::vector<StoredEntry>> entriesFromBytes(std::span<const std::uint8_t> bytes);

    void save(engine::BinaryWriter& writer, std::int32_t version) override;
    void load(engine::BinaryReader& reader, std::int32_t version) override;

    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    ObjectScatterer* step(ObjectScatterer* from, bool forward) const;
    TimeSlicedUpdater::Registration registration_;
    std::uint64_t spawnGeneration_ = 0;
};
