#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/EditorElement.h"
#include "editor/EditorSelection.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "roads/NavGraph.h"
#include "world/objects/GPSTextInfo.h"
#include "world/objects/SafeMesh.h"
#include "world/objects/WorldObject.h"

namespace engine {
class GameObject;
class MeshFilter;
class MeshRenderer;
}  // namespace engine
class ElevationSkirt;
class RoadPiece;
class TextSign;

enum class SectionKind : std::int32_t { None = 0, Connection = 1, Crossing = 2, Bridge = 3, Building = 4, Others = 5 };

// A snap provider below a world section: given the object being moved it names the object to snap to
// and two poses, the one of its own snapping part now and the one that part should take. The base
// snaps to nothing.
class MeshCombineSource : public engine::Cloneable<MeshCombineSource> {
public:
    const char* typeName() const override { return "MeshCombineSource"; }
    virtual engine::GameObject* snapObject(engine::GameObject* moved, engine::Matrix4x4& own, engine::Matrix4x4& target);
};

// The baked GPS-map data of a section: plain meshes and text labels with their poses relative to the
// section.
class BlockMeshSet : public engine::Cloneable<BlockMeshSet> {
public:
    BlockMeshSet() = default;
    BlockMeshSet(const BlockMeshSet& o)
        : engine::Cloneable<BlockMeshSet>(o), sms(o.sms), ets(o.ets), txs(o.txs), ts(o.ts), ts2(o.ts2), mrs(o.mrs) {}
    const char* typeName() const override { return "BlockMeshSet"; }

    std::vector<SafeMesh> sms;
    std::vector<engine::Ref<engine::Component>> ets;  // text signs feeding the labels; may be empty
    std::vector<GPSTextInfo> txs;
    std::vector<SafeTransform> ts;
    std::vector<SafeTransform> ts2;
    std::vector<engine::Ref<engine::MeshFilter>> mrs;

    // Stores the mesh at the index of the filter in `mrs` (nothing for a filter not listed). Locked:
    // the map worker builds these meshes.
    void setMeshFor(const SafeMesh& mesh, const engine::MeshFilter* filter);
    // Hands every mesh and label to the GPS map block of the cell, posed by the section. Map worker.
    void addToGpsMap(engine::Vector2Int cell, const SafeTransform& sectionPose);

private:
    std::mutex lock_;
};

// A placed piece of the drivable world (a crossing, a connection, a road element): its road pieces,
// the skirts that shape the ground under it, its own navigation graphs merged into the main graphs
// when its cell is needed, its baked GPS data and the change marker that drives rebuilding.
//
// Sub-record behind the placed-object record: one sized block {int64 length (counting itself),
// int32 R, R x {string piece uid, road-piece record}}.
class WorldSection : public engine::Cloneable<WorldSection, WorldObject>, public GroundRayTarget, public EditorElement {
public:
    const char* typeName() const override { return "WorldSection"; }

    SectionKind section = SectionKind::None;
    bool ignoreRaycast = false;
    std::vector<engine::Ref<ElevationSkirt>> elevations;
    std::vector<SafeMesh> smgs;
    std::vector<engine::Ref<BlockMeshSet>> gs;
    std::vector<engine::Ref<RoadPiece>> rs;
    std::vector<NavGraphKind> agsKeys;
    std::vector<engine::Ref<NavGraph>> agsValues;
    std::vector<engine::Ref<engine::MeshRenderer>> mrs;
    // 0 clean, 1 moved or reshaped, 2 the ground under it must be shaped again as well.
    std::int32_t dirt = 0;

    // The section's own graph of a kind (from agsKeys / agsValues), or null.
    NavGraph* graphOf(NavGraphKind kind) const;

    bool isPivotObject() const override { return false; }
    virtual void onSnapped(engine::GameObject* /*target*/) {}
    // Deletes the section from the map; its skirts reshape the ground they leave.
    virtual void remove();

    void save(engine::BinaryWriter& writer, const IdRemap* idMap) override;
    void load(engine::BinaryReader& reader) override;
    void loadGraphData(NavGraphKind kind, engine::BinaryReader& reader) override;
    void loadBaked(engine::Vector2Int cell, engine::BinaryReader& reader) override;
    void initInstance(bool poolCopy) override;
    void stripEditorComponents() override;

    // The sub-record over bytes, as plain data (piece uid, roadID, linkBId, linkAId per entry); nothing
    // on truncated data or a block length that does not fit. A fuzz target calls it.
    struct StoredPiece {
        std::string uid, roadID, linkBId, linkAId;
    };
    static std::optional<std::vector<StoredPiece>> piecesFromBytes(std::span<const std::uint8_t> bytes);

    void refreshElevationSkirts();
    bool acceptsGroundRay() const override { return !ignoreRaycast; }

    // Editor manipulation (frame thread).
    void select();
    void moveBy(engine::Vector3 delta);
    void applyChildSnaps() override;
    engine::GameObject* findSnapTarget(engine::Matrix4x4& first, engine::Matrix4x4& second);
    void alignToSnaps() override;

    // What the editor's selection and handles do to it (EditorElement).
    engine::Vector3 elementPosition() const override;
    engine::Quaternion elementRotation() const override;
    engine::Vector3 elementScale() const override;
    engine::Matrix4x4 elementMatrix() const override;
    // One step along the world axes nearest the main camera's right (x) and up (z).
    void nudgeAlongView(engine::Vector3 step) override;
    void removeElement() override { remove(); }
    void beginMove() override;
    void moveElementBy(engine::Vector3 delta) override;
    void beginRotate() override;
    void rotateElementAround(engine::Vector3 pivot, engine::Vector3 axis, float degrees) override;
    void beginScale() override;
    void scaleElementBy(engine::Vector3 factors) override;
    void setElementPose(engine::Vector3 position, engine::Quaternion rotation) override;
    bool findSnapPoses(engine::Matrix4x4& own, engine::Matrix4x4& target) override {
        return findSnapTarget(own, target) != nullptr;
    }

protected:
    // The base record and the sub-record with the pieces skipped; the reader ends at the block end.
    void readSkippingPieces(engine::BinaryReader& reader);

private:
    std::map<NavGraphKind, engine::Ref<NavGraph>> graphsByKind_;
    // The pose taken when a move, turn or scale drag began.
    engine::Vector3 dragPosition_;
    engine::Quaternion dragRotation_;
    engine::Vector3 dragScale_{1, 1, 1};
};

// The section the editor places and the map builder lays out: crossings, outlets and free road nodes.
// Its own graphs are merged into the main graphs as they are.
class RoadPieceObject : public engine::Cloneable<RoadPieceObject, WorldSection> {
public:
    const char* typeName() const override { return "RoadPieceObject"; }

    void loadGraphData(NavGraphKind kind, engine::BinaryReader& reader) override;
    void loadBaked(engine::Vector2Int cell, engine::BinaryReader& reader) override;
    bool isPivotObject() const override { return true; }
    void remove() override;
    void start() override;
    void update() override;
};
