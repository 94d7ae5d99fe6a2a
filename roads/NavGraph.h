#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"
#include "roads/LanePosition.h"
#include "roads/NavGraphKind.h"
#include "roads/RoadGraphNode.h"
#include "roads/RoadNodeRef.h"
#include "core/persistence/EditorPreObject.h"
#include "core/persistence/FileBlock.h"
#include "core/runtime/SafeTransform.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class ManualResetEvent;
class Stream;
class TextAsset;
class Transform;
}  // namespace engine

// A navigation graph of one kind (road traffic, pedestrians, the GPS route): nodes in square grid
// cells of `mapStep` metres, positions in the graph's own frame. A cell is the unit of storage and of
// loading: the first caller that needs a cell loads it (its stored block, and with `loadFromObjects`
// the graph pieces of the placed objects lying in it), while every other caller waits on the cell's
// event. The scene's main graph of each kind registers itself (`graphOfKind`).
//
// Graph stream (little-endian, no signature): int32 N, N directory entries {int32 cell x, int32 cell
// y, int64 block position, int64 block length}, then the blocks. A block: int32 slot count, then per
// slot a bool (present) and, when present, the node's record (RoadGraphNode). The stream is the
// base64 text in `data`, or the file persistent data folder + "/" + fileSrc + ".dat", copied from
// the built-in resource "Graphs/" + fileSrc on first run and never replaced.
//
// Locks (each recursive, held only for the container operation): directory, nodes, cell events,
// pending objects, reader, frame; directory before nodes where both are held. Worker threads use
// every operation; the settings fields are set before the graph is first used.
class NavGraph : public engine::Cloneable<NavGraph> {
public:
    using Lock = std::recursive_mutex;
    using NodePtr = std::shared_ptr<RoadGraphNode>;
    using NodeList = std::vector<NodePtr>;
    using KeyList = std::vector<RoadNodeRef>;

    NavGraph();
    NavGraph(const NavGraph& other);
    ~NavGraph() override;
    const char* typeName() const override { return "NavGraph"; }

    // ---- settings ----
    NavGraphKind type = NavGraphKind::None;
    // Authoring sources (OBJ-like lines, or a chain of transforms), turned into nodes by the graph
    // builder (sourceBuilder) when the graph has no stored stream.
    engine::Ref<engine::TextAsset> graphSrc;
    std::vector<engine::Ref<engine::Transform>> pointsSrc;
    float mapStep = 50.0f;
    // Cells are filled by merging the graph pieces of the placed objects in them.
    std::atomic<bool> loadFromObjects{false};
    bool isMain = false;
    std::string data;
    std::string fileSrc;
    // Set while another graph is merged into this one: its cells neither load nor wait meanwhile.
    std::atomic<bool> mergeInProgress{false};

    // ---- registry ----
    static NavGraph* graphOfKind(NavGraphKind kind);

    // ---- cells and nodes ----
    engine::Vector2Int cellOf(engine::Vector3 graphPoint) const;
    // The node of a key, its cell loaded first; null for an invalid key, an index beyond the cell's
    // list or an empty slot.
    NodePtr getNode(RoadNodeRef key);
    // A pooled copy of the cell's node list (slots may be null); hand it back with releaseNodeList.
    std::unique_ptr<NodeList> nodesInCell(engine::Vector2Int cell);
    void releaseNodeList(std::unique_ptr<NodeList> list);
    std::unique_ptr<KeyList> copyLinks(const RoadGraphNode& node);
    std::unique_ptr<KeyList> copyForwardLinks(const RoadGraphNode& node);
    std::unique_ptr<KeyList> copyBackwardLinks(const RoadGraphNode& node);
    // A cleared list from the pool (the most recently returned one), or a new one.
    std::unique_ptr<KeyList> takeKeyList();
    void releaseKeyList(std::unique_ptr<KeyList> list);

    // ---- lanes: queries (scene points in; only the cells the radius reaches are looked at) ----
    // The position `offset` metres from `from` towards `to` (not clamped); invalid for an invalid key.
    LanePosition lanePositionOn(RoadNodeRef from, RoadNodeRef to, float offset);
    // The forward segment nearest to the point over the ground, closer than the radius; invalid when
    // none. A candidate list also receives the loose lane ends of the searched cells and, last, the
    // result.
    LanePosition nearestLanePosition(engine::Vector3 scenePoint, float radius, std::vector<LanePosition>* candidates = nullptr);
    // Every place where a forward segment crosses the sphere of the radius around the point (a
    // segment crossing twice gives two). Spawners use it for a ring around the camera.
    std::vector<LanePosition> segmentsNear(engine::Vector3 scenePoint, float radius);
    // Every forward segment closer than the radius to the point over the ground, with its distance,
    // nearest first.
    std::vector<std::pair<LanePosition, float>> lanesWithin(engine::Vector3 scenePoint, float radius);
    bool canPlaceTrafficPoint(engine::Vector3 scenePoint);
    // The traffic point of the nearest lane's from-node within 3 m, made when it has none (an
    // existing point keeps its name); null when no lane is near. Any thread.
    std::shared_ptr<TrafficPointRef> addTrafficPoint(engine::Vector3 scenePoint, const std::string& name);

    // ---- lanes: walking (any thread; positions are values) ----
    // Distance already covered on the segment in the direction of travel (+1 or -1).
    float segmentProgress(int direction, const LanePosition& position);
    // Moves to the next segment (forwards) or the previous one (backwards); false when the new
    // from-node is missing. Offset and geometry are left as they were.
    bool stepSegment(LanePosition& position, int direction, const VehicleKindFlags* kinds, int vehicleNumber);
    // The straight continuation without kinds; else a choice weighted by the nodes' tags for the
    // kinds, the same for the same vehicle number at the same node. Invalid when there is none.
    RoadNodeRef pickNext(RoadNodeRef node, const VehicleKindFlags* kinds, int vehicleNumber);
    RoadNodeRef pickPrevious(RoadNodeRef node, const VehicleKindFlags* kinds, int vehicleNumber);
    // Entry k mod 30 of the graph's table of random values, drawn on first use.
    float randomValue(int k);
    LanePosition moveAlong(LanePosition position, float distance, const VehicleKindFlags* kinds, int vehicleNumber,
                           std::vector<engine::Vector3>* trail = nullptr);
    LanePosition::SideLane findSideLaneAhead(LanePosition position, float distance, const VehicleKindFlags* kinds, int vehicleNumber);
    int turnAhead(LanePosition position, float distance, const VehicleKindFlags* kinds, int vehicleNumber);
    LanePosition::Curvature curvatureAhead(LanePosition position, float distance, const VehicleKindFlags* kinds, int vehicleNumber);
    LanePosition::LaneInfo rightLaneInfo(RoadNodeRef node);
    LanePosition::LaneInfo leftLaneInfo(RoadNodeRef node);
    LanePosition::PointAhead trafficPointAhead(LanePosition position, float distance, const VehicleKindFlags* kinds, int vehicleNumber);

    // ---- route search (worker threads; one search at a time per graph) ----
    // The route's node positions from the lanes near the start points to the lane nearest an end
    // point: the nodes after the start node up to and including the end node. Scene coordinates when
    // `inScene`, else the graph frame. Empty when there is no route.
    void findPath(const std::vector<engine::Vector3>& starts, const std::vector<engine::Vector3>& ends, float radius,
                  std::vector<engine::Vector3>& result, bool inScene);
    std::vector<engine::Vector3> findPathPoints(const std::vector<engine::Vector3>& starts,
                                                const std::vector<engine::Vector3>& ends, float radius, bool inScene);
    // Nodes taken off the open list by the last search (diagnostics, benchmarks).
    int lastExpansions() const { return lastExpansions_.load(); }

    // ---- frame ----
    // The graph's transform in scene coordinates. With loadFromObjects it is kept in map coordinates,
    // so the graph stays on the map when the floating origin moves.
    void setGraphTransform(const SafeTransform& scene);
    SafeTransform sceneFrame() const;

    // ---- stream and loading ----
    // Notes which sources the graph has and copies "Graphs/" + fileSrc to the data folder when its
    // file is missing. Frame thread.
    void prepareSource();
    bool hasSource() const { return hasSource_.load(); }
    // Reads (or builds) the directory once.
    void loadGraph();
    // Returns once the cell is loaded. On the frame thread a wait keeps the dispatcher's queue running,
    // so a loader that needs the frame thread can finish.
    void ensureBlockLoaded(engine::Vector2Int cell);
    void ensureCellsAround(engine::Vector2Int cell, int radius);
    // The record's graph piece for the cell has arrived (or failed): it leaves the cell's pending list,
    // and the cell counts as loaded when the list is empty.
    void markCellObjectLoaded(engine::Vector2Int cell, const RecordPtr& record);
    // Writes the whole graph to a new stream and reads from it afterwards: kept as `data` when fileSrc
    // is empty, else also written to the built-in graph asset folder as fileSrc + ".bytes".
    void saveGraph();
    // Empties the directory and the node lists (cell events and pending lists stay).
    void clearGraph();
    void openStream(std::unique_ptr<engine::Stream> stream);

    // Where saveGraph puts built-in graph assets (default: the content data folder + "/Graphs").
    static void setAuthoringFolder(std::filesystem::path folder);
    static std::filesystem::path authoringFolder();
    // Turns the authoring sources into nodes; called while the directory lock is held, and ends with
    // saveGraph. Starts as buildFromSources; tests may replace it. Empty: a graph without a stored
    // stream stays empty.
    static std::function<void(NavGraph&)>& sourceBuilder();

    // ---- building, labelling and merging ----
    // Authoring text: "v x y z" appends the vertex (-x, y, z); "l a b" appends the pair (a - 1, b - 1)
    // (the text counts vertices from 1). Other lines are skipped. A malformed number in a matching line
    // throws std::invalid_argument.
    static void parseObjLines(std::string_view text, std::vector<engine::Vector3>& vertices, std::vector<int>& indices);
    // Frame thread: appends the chain of `pointsSrc` (graph frame) and its pairs (i, i + 1).
    void collectPointSources(std::vector<engine::Vector3>& vertices, std::vector<int>& indices);
    // One node per vertex (graph frame), then two-way links for every index pair. Checks everything
    // before it builds: an odd index list, an index that names no vertex, or a cell that would hold
    // more nodes than a key can number (32767) logs the fault and builds nothing (false).
    bool buildFromLines(const std::vector<engine::Vector3>& vertices, const std::vector<int>& indices);
    // Labels lanes from every unlabelled node with exactly one link.
    void labelFromEnds();
    // Frame thread: labels from the GraphPointTag markers among the graph object's children.
    void applyChildMarkers();
    // Walks the lane through `start` towards `next` both ways, deciding for every node reached which
    // neighbours lie ahead, behind, on the right and on the left lane, and which one goes straight on.
    // The walk stops at junctions (two neighbours ahead or two behind). Returns the nodes labelled.
    NodeList labelLanes(const std::string& pathName, RoadNodeRef start, RoadNodeRef next);
    // labelLanes("Path", start, next) when canLabelPair(start, next).
    void labelLanesFrom(RoadNodeRef start, RoadNodeRef next);
    // Both nodes exist and neither is labelled.
    bool canLabelPair(RoadNodeRef a, RoadNodeRef b);
    // A new empty node at a graph-frame point, in the first free slot of its cell; invalid when the
    // cell is full.
    RoadNodeRef addNodeAt(engine::Vector3 graphPoint);
    static bool isEmptySlot(const NodePtr& slot) { return !slot; }
    // Within `weldDistance` of a node of this graph, an open end of the piece (no forward or no
    // backward links) is welded onto an open end here: one node gets the links of both. Everything
    // else is copied in as new nodes. Returns, in the piece's node order, this graph's keys of the
    // piece's nodes that found a node here within the weld distance. Merges into one graph run one at
    // a time; any thread.
    static constexpr float weldDistance = 0.1f;
    KeyList mergeGraph(NavGraph& other);
    // The nearest node closer than `radius` to a scene point (3D distance in the graph frame); the
    // invalid key when there is none. On equal distances the first found stays (cells x outer, z
    // inner, slots in order).
    RoadNodeRef findNearestNode(engine::Vector3 scenePoint, float radius);
    // Every node of every known cell, stored ones loaded first (cells in order, empty slots left out).
    NodeList allNodes();
    // Builds the graph from its authoring text or point chain and saves it into `data`; the default
    // sourceBuilder. Runs inside loadGraph (directory lock held); the text and the markers are read on
    // the frame thread.
    void buildFromSources();

    // ---- diagnostics (tests, benchmarks) ----
    // How many cell blocks were read from the stream.
    int blockReads() const { return blockReads_.load(); }
    bool isCellLoaded(engine::Vector2Int cell);
    std::size_t cellCount();

    void awake() override;
    void update() override;
    void onDestroy() override;

    static std::string encodeBase64(const std::vector<std::uint8_t>& bytes);
    // Empty on malformed text.
    static std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text);

private:
    void unregister();
    void loadCellBlock(engine::Vector2Int cell);
    void readCellNodes(engine::Vector2Int cell, FileBlock entry, NodeList& out);
    void requestObjectPieces(engine::Vector2Int cell);
    static void waitForCell(engine::ManualResetEvent& event);
    std::unique_ptr<KeyList> copyList(const RoadGraphNode& node, const std::vector<RoadNodeRef> RoadGraphNode::* list);
    std::filesystem::path graphFilePath() const;

    mutable Lock directoryLock_;
    std::map<engine::Vector2Int, FileBlock, CellOrder> directory_;
    FileBlock loadMarker_;

    mutable Lock nodesLock_;
    std::map<engine::Vector2Int, NodeList, CellOrder> nodes_;

    Lock eventLock_;
    std::map<engine::Vector2Int, std::shared_ptr<engine::ManualResetEvent>, CellOrder> cellEvents_;
    Lock pendingLock_;
    std::map<engine::Vector2Int, std::vector<RecordPtr>, CellOrder> pendingObjects_;

    Lock readerLock_;
    std::unique_ptr<engine::Stream> stream_;
    std::unique_ptr<engine::BinaryReader> reader_;
    std::unique_ptr<engine::BinaryWriter> writer_;

    mutable Lock frameLock_;
    SafeTransform graphFrame_;
    engine::Vector3D frameMapPosition_;
    engine::Vector3 lastPosition_;
    bool framed_ = false;

    std::atomic<bool> hasSource_{false};
    std::atomic<bool> hasTextSource_{false};
    std::atomic<bool> hasPointSource_{false};
    std::filesystem::path dataFolder_;

    Lock poolLock_;
    std::vector<std::unique_ptr<NodeList>> nodeListPool_;
    std::vector<std::unique_ptr<KeyList>> keyListPool_;

    // Route search: its scratch state, reused by every search under its lock.
    struct SearchState;
    std::mutex searchLock_;
    std::shared_ptr<SearchState> search_;
    std::atomic<int> lastExpansions_{0};
    std::mutex randomLock_;
    std::vector<float> randomTable_;
    // The cells a build from sources filled: they count as loaded, so the build's own labelling and
    // save read them as they are.
    void markCellsLoaded(const std::vector<engine::Vector2Int>& cells);
    std::mutex mergeLock_;

    std::atomic<int> blockReads_{0};
    bool registered_ = false;
};
