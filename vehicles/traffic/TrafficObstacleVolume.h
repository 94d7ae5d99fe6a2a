#pragma once
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "vehicles/traffic/TrafficSimulation.h"

namespace engine {
class BoxCollider;
class GameObject;
class Rigidbody;
}  // namespace engine
class TrafficAgentState;
class TrafficObstacleVolume;

// The traffic thread's half of a volume: it predicts the vehicle's path and hands it to the frame
// thread, which lays the boxes. `busy` is the hand-over: set while a rebuild is pending.
class TrafficVolumeState : public TrafficWork {
public:
    std::atomic<bool> busy{false};
    std::atomic<float> speed{0.0f};
    std::atomic<float> horizon{10.0f};
    std::weak_ptr<TrafficAgentState> agent;
    engine::Ref<TrafficObstacleVolume> owner;
    // Written by the traffic thread while not busy, read by the frame thread while busy.
    std::vector<engine::Vector3> predicted;

    void trafficStep() override;
};

// Trigger boxes on the layer "AIObject" along where a vehicle is about to be, so that the spawner's
// free-space test and other queries on that layer see the road ahead of it as taken. A static
// volume keeps its own colliders and never predicts.
class TrafficObstacleVolume : public engine::Cloneable<TrafficObstacleVolume> {
public:
    bool isStatic = false;

    TrafficObstacleVolume() = default;
    TrafficObstacleVolume(const TrafficObstacleVolume& other)
        : Cloneable<TrafficObstacleVolume>(other), isStatic(other.isStatic) {}
    const char* typeName() const override { return "TrafficObstacleVolume"; }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    // Takes the object's BoxCollider into the volume (a truck's trailer joins this way).
    void addObject(engine::GameObject* object);
    // Frame thread: lays the boxes along the prediction and clears the busy flag.
    void rebuildBoxes();

    const engine::Bounds& bounds() const { return bounds_; }
    std::vector<engine::BoxCollider*> activeBoxes() const;
    const std::shared_ptr<TrafficVolumeState>& state();

private:
    void updateBounds();
    engine::BoxCollider* takeBox();

    std::shared_ptr<TrafficVolumeState> state_;
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::BoxCollider>>> pairs_;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::Transform> root_;
    engine::Bounds bounds_;
    bool hasBounds_ = false;
    bool started_ = false;
    std::vector<engine::Ref<engine::BoxCollider>> active_;
    std::vector<engine::Ref<engine::BoxCollider>> spare_;
};
