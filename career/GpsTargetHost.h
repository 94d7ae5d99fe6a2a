#pragma once
#include <optional>
#include <vector>

namespace engine {
class Transform;
}

// Where the economy hands the GPS its route: the positions a place is reached at (a map point's GPS
// positions), or nothing when the place no longer exists. The GPS navigator implements it; the null
// host plans no route. Frame thread only.
class GpsTargetHost {
public:
    virtual ~GpsTargetHost() = default;
    virtual void setRouteWaypoints(const std::optional<std::vector<engine::Transform*>>& waypoints) = 0;

    struct Null;
};

struct GpsTargetHost::Null : GpsTargetHost {
    void setRouteWaypoints(const std::optional<std::vector<engine::Transform*>>&) override {}
};
