#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/persistence/EditorPreObject.h"
#include "core/runtime/SafeTransform.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "roads/GpsMapHost.h"
#include "roads/RoadNodeRef.h"
#include "world/objects/GPSTextInfo.h"

namespace engine {
class GameObject;
class Material;
class MeshFilter;
class Transform;
}  // namespace engine
class SafeMesh;
class GpsMapBlocks;

// One square cell of the GPS map overlay: the simplified meshes and text labels that the placed
// objects of the cell carry in their baked data, merged on the block worker and built into scene
// objects on the frame thread once every object of the cell has delivered its part.
//
// Frame: cells are cut in map coordinates, and the block's content is kept in map coordinates
// relative to the block centre (`blockFrame`). The built objects sit under the GPS's root, whose
// local frame is the map frame, so cells, content and drawing agree after an origin shift.
class GpsMapBlock : public std::enable_shared_from_this<GpsMapBlock> {
public:
    GpsMapBlock(engine::Vector3 centre, std::vector<RecordPtr> pending, std::weak_ptr<GpsMapBlocks> owner);

    SafeTransform blockFrame;

    // Merges the mesh's first submesh, placed by `t` (map frame), under the vertex lock. Any thread.
    void addMesh(const SafeMesh& mesh, const SafeTransform& t);
    // A label placed by `t` (map frame): its rotation is `t`'s (the label's own is replaced).
    void addTextLabel(const GPSTextInfo& label, const SafeTransform& t);
    // The record's part has arrived (or failed): the block is built once none is pending.
    void markObjectLoaded(const RecordPtr& record);
    void requestBuild();
    // Frame thread: makes (or remakes) the block's objects under `root`, drawn on the "GPS" layer
    // and, as a copy, on the "Map" layer. True when the block has an extent over the ground (its
    // bounds then grow the map's; a flat block counts, one with no vertices does not).
    bool buildBlockMesh(engine::Transform* root, const std::shared_ptr<engine::Material>& material);

    std::size_t pendingCount() const;
    std::size_t vertexCount() const;
    std::size_t labelCount() const;
    bool isBuilt() const;
    engine::Bounds blockBounds() const;

private:
    mutable std::mutex pendingLock_;
    std::vector<RecordPtr> pending_;
    mutable std::mutex vertexLock_;
    std::vector<engine::Vector3> vertices_;
    std::vector<std::int32_t> indices_;
    engine::Bounds bounds_;
    bool hasBounds_ = false;
    mutable std::mutex labelLock_;
    std::vector<GPSTextInfo> labels_;
    engine::Ref<engine::GameObject> object_;
    std::atomic<bool> built_{false};
    std::weak_ptr<GpsMapBlocks> owner_;
};

// The GPS map's blocks by cell, the overall map bounds, and the host the map store reaches them
// through. Owned by the GPS navigator, which makes it the current one while it lives; world code
// that adds baked parts (world sections) reaches it through `current()`. Any thread, except where
// a function says the frame thread.
class GpsMapBlocks : public GpsMapHost, public std::enable_shared_from_this<GpsMapBlocks> {
public:
    float blockStep = 250.0f;
    // Root of the built block objects (the navigator's transform) and their material; frame thread.
    engine::Ref<engine::Transform> root;
    std::shared_ptr<engine::Material> material;
    // Whether the GPS graph's cells are warmed with the blocks (not in the editor).
    bool warmGraph = true;

    static std::shared_ptr<GpsMapBlocks> current();
    static void setCurrent(std::shared_ptr<GpsMapBlocks> blocks);

    engine::Vector2Int blockCellOf(engine::Vector3 mapPoint) const;
    // The block of a cell, made at first call with the records lying in it, each of which is asked
    // for its baked GPS part.
    std::shared_ptr<GpsMapBlock> getOrCreateBlock(engine::Vector2Int cell);
    std::shared_ptr<GpsMapBlock> findBlock(engine::Vector2Int cell) const;
    std::size_t blockCount() const;

    // GpsMapHost: the "Building GPS" step of the map load; and a record's baked part has been read.
    void buildAllBlocks() override;
    void markObjectLoaded(engine::Vector2Int cell, const RecordPtr& record) override;
    // One task's share of buildAllBlocks.
    void buildBlocksInRange(std::size_t first, std::size_t count, const std::shared_ptr<std::vector<engine::Vector3>>& positions);
    // Tasks of buildAllBlocks still running.
    int runningTasks() const { return running_.load(); }
    // Scene unload: no task starts another position, and the call returns once the running ones
    // have left (or after a few seconds, logged). Frame thread.
    void stopTasks();

    // The map bounds grown by every built block with an extent over the ground; empty (size -inf)
    // before any.
    engine::Bounds bounds() const;
    bool hasBounds() const;
    // Frame thread: the posted build of a block.
    void build(const std::shared_ptr<GpsMapBlock>& block);

private:
    mutable std::mutex blocksLock_;
    std::map<engine::Vector2Int, std::shared_ptr<GpsMapBlock>, CellOrder> blocks_;
    mutable std::mutex boundsLock_;
    engine::Bounds bounds_;
    bool hasBounds_ = false;
    std::mutex positionsLock_;
    std::atomic<int> running_{0};
    std::atomic<bool> cancelled_{false};
};
