#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "roads/RoadNodeRef.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine
class GraphPointTag;
class NavGraph;
class TrafficPointRef;

// One node of a navigation graph, at a position in the graph's frame. `linkLock` guards the three
// link lists (and their replacement when lanes are labelled); the rest is written while the node is
// built or read and only read afterwards.
//
// Record (graph file): key, position (3 x float32), int32 weldCount, the three link lists (int32 n,
// n keys each), rightLane, leftLane, straightForward, straightBackward, bool labelled, string
// pathName, bool has traffic point, then the traffic point record when it has one.
class RoadGraphNode {
public:
    RoadGraphNode(NavGraph* graph, RoadNodeRef key, engine::Vector3 position) : graph(graph), key(key), position(position) {}

    NavGraph* graph;
    RoadNodeRef key;
    std::int32_t weldCount = 0;
    engine::Vector3 position;
    std::vector<RoadNodeRef> links;
    std::vector<RoadNodeRef> forwardLinks;
    std::vector<RoadNodeRef> backwardLinks;
    RoadNodeRef rightLane;
    RoadNodeRef leftLane;
    RoadNodeRef straightForward;
    RoadNodeRef straightBackward;
    bool labelled = false;
    std::string pathName;
    std::shared_ptr<TrafficPointRef> trafficPoint;

    mutable std::recursive_mutex linkLock;

    // Unit direction to the other node, and its right-hand side (direction.z, 0, -direction.x).
    void segmentAxes(const RoadGraphNode& other, engine::Vector3& direction, engine::Vector3& right) const;

    // The tag asset named by pathName ("AI/Path" when empty, else "AI/" + pathName), loaded on the
    // frame thread (waiting for it from a worker) and cached; a missing asset is asked for again
    // once `missingTagRetry` has passed since it was last asked for (until then: none). Any thread.
    GraphPointTag* pointTag();
    static constexpr std::chrono::milliseconds missingTagRetry{1000};
    static std::string tagPath(const std::string& pathName);

    void save(engine::BinaryWriter& writer) const;
    // The stored key replaces the node's key.
    void read(engine::BinaryReader& reader);

private:
    engine::Ref<GraphPointTag> cachedTag_;
};
