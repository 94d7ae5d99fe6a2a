#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/threading/WorkerThread.h"

class TrafficPointRef;

// What the traffic thread steps: the shared half of an agent, an obstacle volume, a driver or the
// spawner's search. The components own theirs and hand the hub weak references, so an object
// destroyed while a step runs is skipped rather than touched, and one that is stepped stays alive
// until its step ends.
class TrafficWork {
public:
    virtual ~TrafficWork() = default;
    virtual void trafficStep() = 0;
};

using TrafficPoints = std::vector<std::shared_ptr<TrafficPointRef>>;

// A request for traffic points at a scene position; the callback runs on the traffic thread.
struct TrafficPointRequest {
    engine::Vector3 position;
    std::string name;
    std::function<void(const TrafficPoints&)> callback;
};

// The traffic's hub: two background loops, one keeping the road graph loaded around the camera, one
// running the AI step ten times a second over the registered volumes, agents and drivers and
// placing the traffic points that lights and named points ask for. The frame thread registers into
// lists under their locks; each step copies them first and works on the copies only.
class TrafficSimulation : public engine::Cloneable<TrafficSimulation>, public engine::SingleInstance<TrafficSimulation> {
public:
    // Seconds of travel that obstacle volumes lay their boxes over.
    float totalTime = 10.0f;
    static constexpr int stepMilliseconds = 100;

    TrafficSimulation() = default;
    TrafficSimulation(const TrafficSimulation& other) : Cloneable<TrafficSimulation>(other), totalTime(other.totalTime) {}
    ~TrafficSimulation() override;
    const char* typeName() const override { return "TrafficSimulation"; }

    void awake() override;
    void start() override;
    void onEnable() override { enabled_.store(true); }
    void onDisable() override { enabled_.store(false); }
    void update() override;
    void onDestroy() override;
    void onApplicationQuit() override { stopLoops(); }

    // Any thread.
    void addVolume(const std::weak_ptr<TrafficWork>& w) { volumes_.add(w); }
    void removeVolume(const std::weak_ptr<TrafficWork>& w) { volumes_.remove(w); }
    void addAgent(const std::weak_ptr<TrafficWork>& w) { agents_.add(w); }
    void removeAgent(const std::weak_ptr<TrafficWork>& w) { agents_.remove(w); }
    void addDriver(const std::weak_ptr<TrafficWork>& w) { drivers_.add(w); }
    void removeDriver(const std::weak_ptr<TrafficWork>& w) { drivers_.remove(w); }
    // The spawner's search for spawn places, run first in every step.
    void setSpawnSearch(const std::weak_ptr<TrafficWork>& w);
    void requestTrafficPoints(engine::Vector3 position, std::string name, std::function<void(const TrafficPoints&)> callback);

    // Frame thread: physics queries on the layer "AIObject", triggers included.
    bool isLineBlocked(engine::Vector3 from, engine::Vector3 to) const;
    bool isBoxOccupied(engine::Vector3 centre, engine::Vector3 halfExtents, engine::Quaternion rotation) const;

    engine::Vector3 cameraPosition() const;
    void setCameraPosition(engine::Vector3 p);
    // Enabled, "TestIA" set, and the map loaded (graphs are not read while a map opens them).
    bool active() const { return enabled_.load() && settingEnabled_.load() && worldReady_.load(); }

    // One AI step as the loop runs it (tests and benchmarks call it directly).
    void runStep();
    // The road prefetch check as the loop runs it: true when it prefetched.
    bool prefetchRoads();

    // Diagnostics.
    std::int64_t steps() const { return steps_.load(); }
    double lastStepMilliseconds() const { return lastStepMs_.load(); }
    bool loopsRunning() const { return roadLoop_.isRunning() || aiLoop_.isRunning(); }
    std::size_t driverCount() { return drivers_.size(); }

private:
    struct Register {
        std::mutex lock;
        std::vector<std::weak_ptr<TrafficWork>> list;
        void add(const std::weak_ptr<TrafficWork>& w);
        void remove(const std::weak_ptr<TrafficWork>& w);
        void copyTo(std::vector<std::weak_ptr<TrafficWork>>& out);
        std::size_t size();
    };
    void roadStreamLoop(engine::WorkerThread::Context& context);
    void aiStepLoop(engine::WorkerThread::Context& context);
    void handleRequest(const TrafficPointRequest& request);
    void stopLoops();

    Register volumes_, agents_, drivers_;
    std::mutex requestsLock_;
    std::vector<TrafficPointRequest> requests_;
    std::mutex spawnLock_;
    std::weak_ptr<TrafficWork> spawnSearch_;
    // Working copies: the traffic thread's own.
    std::vector<std::weak_ptr<TrafficWork>> workVolumes_, workAgents_, workDrivers_;
    std::vector<TrafficPointRequest> workRequests_;

    mutable std::mutex cameraLock_;
    engine::Vector3 camera_;
    engine::Vector3 prefetchAt_{engine::Mathf::Infinity, engine::Mathf::Infinity, engine::Mathf::Infinity};
    std::atomic<bool> enabled_{false};
    std::atomic<bool> settingEnabled_{true};
    std::atomic<bool> worldReady_{true};
    std::atomic<std::int64_t> steps_{0};
    std::atomic<double> lastStepMs_{0.0};
    std::mutex stepLock_;  // one step at a time (the loop against a direct call)
    engine::WorkerThread roadLoop_{"TrafficRoads"};
    engine::WorkerThread aiLoop_{"TrafficAI"};
};
