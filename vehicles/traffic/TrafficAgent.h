#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "roads/LanePosition.h"
#include "roads/VehicleKindFlags.h"
#include "vehicles/traffic/TrafficSimulation.h"

namespace engine {
class Rigidbody;
}

// The traffic thread's view of one vehicle: its pose and velocity as the frame thread last saw
// them, its kinds and number for route choices, and the lane it is on.
class TrafficAgentState : public TrafficWork {
public:
    TrafficAgentState(const VehicleKindFlags* kinds, float maxRoadDistance);

    // Frame thread.
    void setPose(engine::Vector3 position, engine::Quaternion rotation);
    void setVelocity(engine::Vector3 velocity);
    void setVehicleID(int id) { vehicleID_.store(id); }

    // Any thread.
    int vehicleID() const { return vehicleID_.load(); }
    // Null when the vehicle counts as no kind.
    const VehicleKindFlags* kinds() const { return hasKinds_ ? &kinds_ : nullptr; }
    // The pose now; with a list, it is cleared and the position appended.
    void poseOnRoad(engine::Vector3& position, engine::Quaternion& rotation, std::vector<engine::Vector3>* points) const;
    // The position moved by the distance along the velocity (not at all at rest); with a list the
    // new position is appended.
    void advanceOnRoad(float distance, engine::Vector3& position, engine::Quaternion& rotation,
                       std::vector<engine::Vector3>* points) const;
    LanePosition lane() const;
    engine::Vector3 velocity() const;

    // Traffic thread: the lane nearest to the pose.
    void trafficStep() override;

private:
    mutable std::mutex snapshotLock_;
    engine::Vector3 position_;
    engine::Quaternion rotation_ = engine::Quaternion::identity();
    mutable std::mutex agentLock_;
    engine::Vector3 velocity_;
    LanePosition lane_;
    VehicleKindFlags kinds_;
    bool hasKinds_ = false;
    float maxRoadDistance_ = 3.0f;
    std::atomic<int> vehicleID_{-1};
};

// Makes a vehicle (AI car or the player's) visible to the traffic thread.
class TrafficAgent : public engine::Cloneable<TrafficAgent> {
public:
    bool user = false;
    // The vehicle's kinds; by default the flags on the same object.
    engine::Ref<VehicleKindFlags> type;
    float maxRoadDistance = 3.0f;
    float maxRoadAngle = 45.0f;
    int vehicleID = -1;

    TrafficAgent() = default;
    TrafficAgent(const TrafficAgent& other);
    const char* typeName() const override { return "TrafficAgent"; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void fixedUpdate() override;

    void snapshotTransform();
    // Made on the first enabling; shared with the traffic thread.
    const std::shared_ptr<TrafficAgentState>& state();

private:
    std::shared_ptr<TrafficAgentState> state_;
    engine::Ref<engine::Rigidbody> body_;
};
