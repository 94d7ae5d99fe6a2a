#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "roads/RoadNodeRef.h"

class NavGraph;
class TrafficPointRef;
class VehicleKindFlags;

// A place on the road: a segment of a navigation graph (from-node to to-node), the node before it on
// the way the position came, and a distance along the segment, with the segment's geometry in the
// graph frame so that position, direction and side read without touching the graph. Copied by value
// across threads; each thread works on its own copy. Moving along lanes and looking ahead are graph
// operations: the position hands them to its graph.
//
// Invalid: no graph, or the graph has no node at `fromKey` (a mover that is not on the road).
struct LanePosition {
    NavGraph* graph = nullptr;
    RoadNodeRef fromKey;
    RoadNodeRef toKey;
    RoadNodeRef previousKey;
    // Metres from the from-node along the segment.
    float offset = 0.0f;
    // Graph frame: the point, the unit direction from the from-node to the to-node, and the
    // segment's right vector.
    engine::Vector3 localPosition;
    engine::Vector3 localDirection;
    engine::Vector3 localRight;

    static LanePosition invalid() { return {}; }
    bool isInvalid() const;

    // Scene readings through the graph's scene frame at the time of reading (the stored vectors
    // when there is no graph).
    engine::Vector3 position() const;
    engine::Vector3 direction() const;
    engine::Vector3 right() const;

    struct LaneInfo {
        bool exists = false;
        bool opposite = false;
        float offset = 0.0f;
    };
    struct Curvature {
        float angleSum = 0.0f;
        float sideSum = 0.0f;
    };
    struct SideLane {
        bool found = false;
        engine::Vector3 nodePoint;
        engine::Vector3 lanePoint;
    };
    struct PointAhead {
        std::shared_ptr<TrafficPointRef> point;
        float distance = 0.0f;
    };

    // Positive distances move towards the to-node, negative ones back towards the previous node;
    // the vehicle number makes branch choices repeatable per vehicle. Without a graph: invalid.
    LanePosition moveAlong(float distance, const VehicleKindFlags* kinds, int vehicleNumber,
                           std::vector<engine::Vector3>* trail = nullptr) const;
    Curvature curvatureAhead(float distance, const VehicleKindFlags* kinds, int vehicleNumber) const;
    LaneInfo leftLaneInfo() const;
    LaneInfo rightLaneInfo() const;
    PointAhead trafficPointAhead(float distance, const VehicleKindFlags* kinds, int vehicleNumber) const;
    int turnAhead(float distance, const VehicleKindFlags* kinds, int vehicleNumber) const;
    SideLane findSideLaneAhead(float distance, const VehicleKindFlags* kinds, int vehicleNumber) const;
};
