#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "roads/RoadNodeRef.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// What AI traffic obeys at a traffic point: a speed (km/h, 0 for none), a forced stop, and how many
// vehicles pass at a time. Rules are resources under "AI/".
struct AIPointRule {
    float speed = 0.0f;
    bool forceStop = false;
    int totalPass = 0;
};

// A spot on a road-graph link (from one node toward another, `distance` metres from the first)
// where AI traffic obeys a rule and, where a traffic light controls it, the light's phase. Its
// record lives in the owning node's record of the graph file: from node, to node, float32 distance,
// rule name. The rule is looked up on first use; the signal values are written by the traffic light
// at run time and never stored.
class TrafficPointRef {
public:
    static constexpr const char* ruleFolder = "AI/";
    static constexpr const char* defaultRule = "AI/PointStop";

    TrafficPointRef() = default;
    // A rule name that climbs out of the rule folder or is absolute is refused with a log line: it
    // is kept for the file, but no rule is loaded for it.
    TrafficPointRef(RoadNodeRef fromNode, RoadNodeRef toNode, float distance, std::string ruleName);

    RoadNodeRef fromNode;
    RoadNodeRef toNode;
    float distance = 0.0f;
    std::string ruleName;
    // 0 stop, 1 go, 2 wait; 0 where no traffic light controls the point.
    int signalState = 0;
    // Seconds left of the wait phase (signal state 2).
    float signalTimeLeft = 0.0f;

    // The rule, loaded on first use ("AI/PointStop" for an empty name). Null when the resource is
    // missing (tried again next time) or the name was refused.
    const AIPointRule* getRule();
    bool ruleRefused() const { return refused_; }

    void save(engine::BinaryWriter& writer) const;
    static std::shared_ptr<TrafficPointRef> read(engine::BinaryReader& reader);

    // The resource path of a rule name, or nothing for a name that leaves the rule folder.
    static std::optional<std::string> rulePath(std::string_view ruleName);

private:
    const AIPointRule* rule_ = nullptr;
    bool refused_ = false;
};
