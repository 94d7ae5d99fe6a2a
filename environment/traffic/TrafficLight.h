#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/runtime/SlicedUpdateClient.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class NightLightSwitch;
class TrafficPointRef;

// A traffic light: it asks the traffic hub for points on its lane and the lanes beside it running
// the same way, then cycles go, wait and stop on game time, switching its lamps and the points'
// state that AI drivers obey.
class TrafficLight : public engine::Cloneable<TrafficLight, SlicedUpdateClient> {
public:
    // Where the stop line is.
    engine::Ref<engine::Transform> point;
    engine::Ref<NightLightSwitch> goLight;
    engine::Ref<NightLightSwitch> waitLight;
    engine::Ref<NightLightSwitch> stopLight;
    float goDuration = 10.0f;
    float waitDuration = 3.0f;
    float stopDuration = 12.0f;
    float baseTime = 0.0f;

    struct Phase {
        // 0 stop, 1 go, 2 wait.
        int state = 0;
        // Seconds left of the wait phase.
        float remaining = 0.0f;
    };

    TrafficLight() = default;
    TrafficLight(const TrafficLight& other);
    const char* typeName() const override { return "TrafficLight"; }

    void start() override;
    void slicedUpdate() override;

    // Traffic thread: the points the hub placed for this light.
    void receivePoints(const std::vector<std::shared_ptr<TrafficPointRef>>& points);
    std::vector<std::shared_ptr<TrafficPointRef>> points() const;
    // The phase at a game time; false for a cycle that is not positive (nothing changes then).
    bool phaseAt(double gameTime, Phase& out) const;
    // Sets the phase at the game time on the points and lamps.
    void applyAt(double gameTime);

private:
    // Shared with the hub's callback, so a light destroyed before its request is handled is not touched.
    struct PointList {
        mutable std::mutex lock;
        std::vector<std::shared_ptr<TrafficPointRef>> points;
        void append(const std::vector<std::shared_ptr<TrafficPointRef>>& placed);
    };
    std::shared_ptr<PointList> points_ = std::make_shared<PointList>();
    bool toldBadCycle_ = false;
};

// A named point on the nearest lane (and those beside it) for drivers to find; its rule is
// "AI/" + name and no light drives it.
class NamedTrafficPoint : public engine::Cloneable<NamedTrafficPoint> {
public:
    std::string name;
    const char* typeName() const override { return "NamedTrafficPoint"; }
    void start() override;
};
