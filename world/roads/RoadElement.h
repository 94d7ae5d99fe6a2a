#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/runtime/SafeTransform.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "roads/NavGraphKind.h"
#include "roads/RoadLine.h"
#include "world/objects/SafeMesh.h"
#include "world/sections/WorldSection.h"

namespace engine {
class LODGroup;
class MeshCollider;
class MeshFilter;
class MeshRenderer;
}  // namespace engine
class RoadMeshBender;
class RoadPiece;

// The fields 1 to 11 of a road element's record as plain data: what readRecord reads before it changes
// anything. `fromBytes` is the whole reader over bytes (a fuzz target calls it): nothing on bad data.
struct RoadElementRecord {
    std::string startSectionId, startPieceUid, endSectionId, endPieceUid;
    bool hasPrevious = false, hasNext = false;
    std::array<engine::Vector3, 4> controlPoints{}, sideVectors{};
    std::vector<engine::Vector3> pathPoints, pathSides, pathTangents;

    // The longest path a record may hold: far beyond any road the editor lays, short enough that
    // bending meshes and placing lines along it stays bounded.
    static constexpr float maxPathLength = 20000.0f;

    // Throws ReadError on truncated data or counts beyond the bytes left, and on what the game never
    // writes: a number that is not finite, path lists of different lengths, a path longer than
    // maxPathLength.
    static RoadElementRecord read(engine::BinaryReader& reader);
    static std::optional<RoadElementRecord> fromBytes(std::span<const std::uint8_t> bytes);
};

// A road line that feeds a navigation graph: its kind, whether a lane change across it is barred
// (`blockTransition`) and its place across the road (`d`, larger first when the lines are ordered).
class RoadLinkInfo : public engine::Cloneable<RoadLinkInfo, RoadLine> {
public:
    const char* typeName() const override { return "RoadLinkInfo"; }
    NavGraphKind type = NavGraphKind::None;
    bool blockTransition = false;
    float d = 0.0f;
};

// One stretch of road between two road pieces. From the pieces it computes a cubic Bezier centre-line
// (control points in map coordinates), samples it one point per 2 m of chord, bends its template
// meshes along the path (with caps where no road continues), lays its road lines along it, turns its
// link lines into lanes of the navigation graphs, and writes its record behind the section's.
//
// Record, after the section's: start section id, start piece uid, end section id, end piece uid
// (strings), hasPrevious, hasNext (bools), 4 control points, 4 side vectors (no count), then path
// points, path sides, path tangents (int32 count + vectors each), int32 line count, and per line its
// uid (string) and a sized block {int64 length counting itself, the line's own data}.
//
// Threads: load, loadBaked and loadGraphData run on the map worker (or at once on the frame thread)
// and work on plain data; scene meshes and line rebuilds go to the frame thread as posted work that
// carries the element's build generation, so work for an element that has been rebuilt or destroyed
// since is dropped. The editor operations run on the frame thread.
class RoadElement : public engine::Cloneable<RoadElement, WorldSection>, public RoadLine::Chain {
public:
    RoadElement();
    RoadElement(const RoadElement& other);
    const char* typeName() const override { return "RoadElement"; }

    // ---- template settings ----
    float disturb = 0.0f;
    bool groundAlign = false;
    // Metres above each curve point where the ground ray of `groundAlign` starts.
    static constexpr float groundRayHeight = 50.0f;
    bool alignUp = false;
    engine::Vector3 axis{0, 0, 1};
    engine::Vector3 up{0, 1, 0};
    std::vector<engine::Ref<RoadMeshBender>> meshes;
    std::vector<engine::Ref<engine::MeshFilter>> rmfs;
    std::vector<engine::Ref<engine::MeshRenderer>> rmrs;
    std::vector<engine::Ref<engine::MeshCollider>> rmcs;
    std::vector<engine::Ref<BlockMeshSet>> mgs;
    std::vector<SafeTransform> ts0;
    std::vector<engine::Ref<RoadLine>> lines;
    std::vector<SafeTransform> lts0;
    std::vector<engine::Vector3> los;
    engine::Ref<engine::LODGroup> l;

    // ---- record ----
    std::string startSectionId, startPieceUid, endSectionId, endPieceUid;
    bool hasPrevious = false;
    bool hasNext = false;
    std::array<engine::Vector3, 4> controlPoints{};
    std::array<engine::Vector3, 4> sideVectors{};
    std::vector<engine::Vector3> pathPoints, pathTangents, pathSides;

    // ---- derived ----
    std::vector<SafeTransform> ts, lts;
    std::vector<RoadMeshBender*> templateMeshes;
    std::vector<RoadLine*> templateLines;
    std::map<NavGraphKind, std::vector<RoadLinkInfo*>> linkLinesByKind;

    // ---- chains ----
    RoadPiece* getStartPiece() const;
    RoadPiece* getEndPiece() const;
    RoadElement* getNextRoad() const;
    RoadElement* getPreviousRoad() const;
    static constexpr int maxChainSteps = 999;
    RoadElement* getChainStart() const;
    // The pieces and roads of the chain in order (n roads, n + 1 pieces). Both walks stop after
    // maxChainSteps and at a road met before, so a closed ring of roads ends.
    void collectChain(std::vector<RoadPiece*>& pieces, std::vector<RoadElement*>& roads) const;
    void setStartPiece(RoadPiece* piece);
    void setEndPiece(RoadPiece* piece);
    void attachToPieces();
    static void relinkChain(const std::vector<RoadPiece*>& pieces, const std::vector<RoadElement*>& roads);
    void connect(RoadPiece* a, RoadPiece* b);
    void remove() override;
    static void flipPiece(RoadPiece* piece);

    // ---- curve ----
    void placeBetweenPieces();
    void sampleCurve();
    static float pathLength(const std::vector<engine::Vector3>& points);
    void updateWorldTransforms();

    // ---- meshes and lines ----
    // 0: the scene meshes (posted to the frame thread), 1: the GPS map's mesh sets.
    void buildMeshes(int mode);
    SafeMesh buildSlotMesh(const SafeTransform& slot, const RoadMeshBender& bender, bool startCap, bool endCap, bool level) const;
    void bendOverPath(SafeMesh& mesh, std::vector<engine::Vector3>& vertices, std::vector<engine::Vector2>& uvs,
                      std::vector<engine::Vector4>& uv2s, std::vector<engine::Vector3>& normals,
                      std::vector<std::vector<int>>& triangles, const RoadMeshBender& piece, const RoadMeshBender* startCap,
                      const RoadMeshBender* endCap, const SafeTransform& slot, bool level) const;
    // 0: every line but the link lines; 1: the link lines of the kind.
    void rebuildLines(int mode, NavGraphKind kind);
    void placeLine(std::size_t index, const SafeTransform& lineTransform, const RoadLine& templateLine, bool noPost);
    // The lanes of one kind: the link lines re-placed, built into the section's graph, labelled and
    // merged into the main graph of the kind.
    void buildLaneGraph(NavGraphKind kind);

    // ---- record ----
    void save(engine::BinaryWriter& writer, const IdRemap* idMap) override;
    void readRecord(engine::BinaryReader& reader);
    void load(engine::BinaryReader& reader) override;
    void loadBaked(engine::Vector2Int cell, engine::BinaryReader& reader) override;
    void loadGraphData(NavGraphKind kind, engine::BinaryReader& reader) override;
    void initInstance(bool poolCopy) override;
    void collectInto(std::set<WorldObject*>& objects) override;
    void stripEditorComponents() override;
    bool isPivotObject() const override { return false; }

    // Raises the generation: work posted for the element before this is dropped when it runs.
    std::uint64_t generation() const { return generation_.load(); }

    // RoadLine::Chain
    RoadLine* previousLine(const RoadLine& line) override;
    RoadLine* nextLine(const RoadLine& line) override;

    void start() override;
    void update() override;
    // In the editor: the road's own handle, a knob at the middle of its curve that a click selects
    // the road through (made on first use); the curve's middle in the scene.
    engine::GameObject* placeHandle();
    engine::Vector3 curveMiddle() const;
    engine::Ref<engine::GameObject> handle;

    // The map store's authoring pass lays the lines out again from their stored transforms.
    static void installAuthoringHooks();

private:
    RoadLine* lineWithUid(const std::string& uid) const;
    std::atomic<std::uint64_t> generation_{0};
};
