#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"
#include "roads/LanePosition.h"
#include "vehicles/traffic/TrafficSimulation.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine
struct AIPointRule;
class SimpleWheelVehicle;
class TrafficAgent;
class TrafficAgentState;
class TrafficObstacleVolume;
class TrafficPointRef;

// The traffic thread's half of a driver: the lane cursors and what lies ahead on them. Everything
// here is guarded by `lock` except `speed` (one float the frame thread writes).
class AiDriverState : public TrafficWork {
public:
    std::mutex lock;
    LanePosition lane;
    LanePosition target;
    bool laneLost = false;
    float advance = 0.0f;
    float lookAhead = 3.0f;
    float bend = 0.0f;
    std::shared_ptr<TrafficPointRef> pointAhead;
    float pointDistance = 0.0f;
    int turnSignal = 0;
    std::vector<engine::Vector3> predictedPath;
    engine::Vector3D recordedMap;
    engine::Vector3D currentMap;
    float probeOffset = 0.0f;
    float reactDistance = 0.0f;
    // The driver's values the plan reads (set when the driver is enabled).
    float curveOffsetFactor = 1.0f;
    float maxAreaDistanceToBrake = 1.0f;

    // Counts placements: a plan begun before the car was placed anew is dropped, not stored over
    // the new lane.
    int placement = 0;

    std::atomic<float> speed{0.0f};
    std::weak_ptr<TrafficAgentState> agent;

    // Traffic thread: advances the cursors and looks ahead.
    void trafficStep() override;
};

// Drives one AI traffic car along the road graph: the plan runs on the traffic thread ten times a
// second, the frame step turns it into a target speed, steering and pedals for the car's body and
// sends the car back to its pool when it has lost its lane or is far from the camera.
class AiDriver : public engine::Cloneable<AiDriver> {
public:
    // Configured values (m/s, metres, seconds). The content sets values that drive; these are the
    // component's own.
    float minTargetOffset = 3.0f;
    float targetOffsetFactor = 3.0f;
    float reactDistanceFactor = 10.0f;
    float minDistanceToStop = 2.0f;
    float curveOffsetFactor = 1.0f;
    float curveSpeedReduction = 10.0f;
    float minCurveSpeed = 100.0f;
    float maxSteerSpeed = 100.0f;
    float rageFactor = 2.0f;
    float drunkLevel = 0.0f;
    float drunkCrazyLevel = 0.0f;
    float accelSensitivity = 0.0f;
    float brakeSensitivity = 0.0f;
    float steerSensitivity = 0.0f;
    float normalSpeed = 70.0f;
    float maxAreaDistanceToBrake = 1.0f;
    float minAreaDistanceToBrake = 1.0f;
    float minAreaTimeToBrake = 3.0f;
    float areaMinPassSize = 1.0f;
    float areaMaxPassSize = 2.0f;
    float areaYellowTolerance = 1.0f;

    engine::Ref<engine::BoxCollider> box;
    engine::Ref<engine::BoxCollider> aiBox;
    engine::Ref<engine::BoxCollider> safeBox;
    engine::Ref<TrafficObstacleVolume> aiObject;
    int id = 0;

    // The values the temperament scales, as configured.
    struct Base {
        float normalSpeed, minCurveSpeed, curveSpeedReduction, maxAreaDistanceToBrake, reactDistanceFactor,
            minDistanceToStop, minAreaDistanceToBrake, areaYellowTolerance;
    };

    // What the frame step knows when it picks a target speed.
    struct Situation {
        float speed = 0.0f;
        float frameTime = 0.0f;
        float bend = 0.0f;
        // Metres right of the lane.
        float lateral = 0.0f;
        std::shared_ptr<TrafficPointRef> pointAhead;
        float pointDistance = 0.0f;
        // > 0 an obstacle that far along the path, 0 the probe overlaps something, < 0 nothing.
        float probeDistance = -1.0f;
        // The obstacle's velocity along the car's heading.
        float obstacleSpeed = 0.0f;
    };
    // The stop point the car is dealing with and how far it has driven past it.
    struct StopArea {
        std::shared_ptr<TrafficPointRef> current;
        float passed = 0.0f;
    };

    AiDriver() = default;
    AiDriver(const AiDriver& other);
    const char* typeName() const override { return "AiDriver"; }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    void placeOnLane(const LanePosition& lane, int modelIndex);
    // Always a number: never NaN or infinite.
    float targetSpeed(const Situation& s, StopArea& area) const;
    // (distance along the path, body hit); 0 for an overlap ahead, -1 for nothing.
    std::pair<float, engine::Rigidbody*> probeObstacle();
    // Draws the temperament r in [0, 1] into the values from their configured bases.
    void applyTemperament(float r);

    const std::shared_ptr<AiDriverState>& state();
    float lastTargetSpeed() const { return targetSpeed_; }
    const StopArea& stopArea() const { return area_; }
    // The rule that stands in for a point whose rule resource is missing.
    static const AIPointRule& fallbackRule();

private:
    std::shared_ptr<AiDriverState> state_;
    Base base_{};
    bool baseTaken_ = false;
    engine::Ref<TrafficAgent> agent_;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<SimpleWheelVehicle> vehicle_;
    float seed_ = 0.0f;
    float targetSpeed_ = 0.0f;
    StopArea area_;
    float probeDistance_ = 0.0f;
    engine::Ref<engine::Rigidbody> probeBody_;
    int probePhase_ = -1;
};
