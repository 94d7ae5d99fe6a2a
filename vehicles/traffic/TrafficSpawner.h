#pragma once
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "core/runtime/SlicedUpdateClient.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector3.h"
#include "roads/LanePosition.h"
#include "vehicles/traffic/TrafficSimulation.h"

class AiDriver;
class TrafficSpawner;

// The spawner's search for spawn places, run by the traffic thread at the start of each AI step.
// `busy` is set while a search or the spawn it posted is under way, and cleared on every way out.
class TrafficSpawnSearch : public TrafficWork, public std::enable_shared_from_this<TrafficSpawnSearch> {
public:
    std::atomic<bool> busy{false};
    std::atomic<bool> wanted{false};
    std::atomic<float> distance{100.0f};
    engine::Ref<TrafficSpawner> owner;

    void setCamera(engine::Vector3 p);
    engine::Vector3 camera() const;
    void trafficStep() override;

private:
    mutable std::mutex lock_;
    engine::Vector3 camera_;
};

// Pools of AI cars per model, put on the road where lanes cross a circle around the camera, as many
// as the "Cars" setting allows; cars go back to their pool when their driver lets them go.
class TrafficSpawner : public engine::Cloneable<TrafficSpawner>, public engine::SingleInstance<TrafficSpawner> {
public:
    // One template per car model (inactive templates, so pooled copies start inactive).
    std::vector<engine::Ref<AiDriver>> baseCar;
    int maxCars = 10;
    float distance = 100.0f;
    float minDelay = 2.0f;
    float maxDelay = 5.0f;

    TrafficSpawner() = default;
    TrafficSpawner(const TrafficSpawner& other);
    const char* typeName() const override { return "TrafficSpawner"; }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

    void addPooledCar(int model);
    void returnCarToPool(AiDriver* car);
    // Frame thread: one spawn attempt at a place of the list.
    void spawnCarOnLane(const std::vector<LanePosition>& places);

    // The most cars on the road at the current "Cars" setting.
    int cap() const;
    static int capFor(int carsSetting, int maxCars);
    std::vector<AiDriver*> activeCars() const;
    std::size_t pooledCount() const;
    const std::shared_ptr<TrafficSpawnSearch>& search();

private:
    std::shared_ptr<TrafficSpawnSearch> search_;
    std::vector<std::deque<engine::Ref<AiDriver>>> pools_;
    std::vector<engine::Ref<AiDriver>> active_;
    engine::Ref<engine::GameObject> poolRoot_;
    float timer_ = 0.0f;
    float delay_ = 0.0f;
    bool warmed_ = false;
};

// Destroys its object once it is farther than `maxDistance` from the camera.
class DistanceDespawner : public engine::Cloneable<DistanceDespawner, SlicedUpdateClient> {
public:
    float maxDistance = 300.0f;
    const char* typeName() const override { return "DistanceDespawner"; }
    void slicedUpdate() override;
};
