#pragma once
#include <memory>
#include <string>

#include "roads/RoadNodeRef.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// A traffic point on a road-graph segment: where AI traffic obeys a rule (stop, give way) or a
// signal. Its record lives in the node record of the graph file: from key, to key, float32 offset
// (metres from the from-node along the segment), string name. The signal state and time left are
// run-time values that traffic lights write.
class TrafficPointRef {
public:
    TrafficPointRef() = default;
    TrafficPointRef(RoadNodeRef from, RoadNodeRef to, float offset, std::string name)
        : from(from), to(to), offset(offset), name(std::move(name)) {}

    RoadNodeRef from;
    RoadNodeRef to;
    float offset = 0.0f;
    std::string name;
    // 0 stop, 1 go, 2 wait.
    int state = 0;
    float remainingTime = 0.0f;

    void save(engine::BinaryWriter& writer) const;
    static std::shared_ptr<TrafficPointRef> read(engine::BinaryReader& reader);
};
