/*
 * Runs the traffic work on two background loops: one prefetches road cells around the camera, the
 * other steps the registered objects at a steady pace. The frame thread feeds them through
 * update(), the registers and the request queue, each behind its own lock or atomic. A step runs
 * the spawn search, then volumes, agents and drivers, and finally the queued traffic point
 * requests. Objects are held weakly, so registration does not keep them alive.
 */
#include "vehicles/traffic/TrafficSimulation.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "core/persistence/GameSettings.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Transform.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "roads/LanePosition.h"
#include "roads/NavGraph.h"
#include "roads/TrafficPointRef.h"
#include "world/mapfile/WorldMapStore.h"

using namespace engine;

namespace {
// Compares ownership instead of locking, so an entry still matches after its object has died, when
// lock() would return null for any dead object.
bool sameWork(const std::weak_ptr<TrafficWork>& a, const std::weak_ptr<TrafficWork>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
int32_t aiObjectMask() { return LayerMask::getMask({"AIObject"}); }
}  // namespace

void TrafficSimulation::Register::add(const std::weak_ptr<TrafficWork>& w) {
    std::lock_guard<std::mutex> guard(lock);
    // A second entry for the same object would step it twice in each round.
    for (const auto& e : list)
        if (sameWork(e, w)) return;
    list.push_back(w);
}

void TrafficSimulation::Register::remove(const std::weak_ptr<TrafficWork>& w) {
    std::lock_guard<std::mutex> guard(lock);
    // Dead entries are swept out along the way, so objects that never unregistered do not pile up.
    std::erase_if(list, [&](const std::weak_ptr<TrafficWork>& e) { return sameWork(e, w) || e.expired(); });
}

void TrafficSimulation::Register::copyTo(std::vector<std::weak_ptr<TrafficWork>>& out) {
    std::lock_guard<std::mutex> guard(lock);
    // The step works on this copy, so objects can register or leave without waiting for it. One
    // removed after the copy may still get a last step if it is alive.
    out.assign(list.begin(), list.end());
}

std::size_t TrafficSimulation::Register::size() {
    std::lock_guard<std::mutex> guard(lock);
    return list.size();
}

TrafficSimulation::~TrafficSimulation() { stopLoops(); }

void TrafficSimulation::awake() { claimInstance(); }

void TrafficSimulation::start() {
    roadLoop_.start([this](WorkerThread::Context& c) { roadStreamLoop(c); });
    aiLoop_.start([this](WorkerThread::Context& c) { aiStepLoop(c); });
}

// A step may be waiting on the frame thread (a graph filling its random table or loading a tag):
// the frame thread runs queued work while it joins, so the step finishes and the loop ends.
void TrafficSimulation::stopLoops() {
    // Both loops are told to stop before either is joined, so they wind down at the same time.
    roadLoop_.requestStop();
    aiLoop_.requestStop();
    MainThreadDispatcher::stopWorker(roadLoop_);
    MainThreadDispatcher::stopWorker(aiLoop_);
}

// The loops end and are joined here: nothing they touch outlives the hub.
void TrafficSimulation::onDestroy() {
    stopLoops();
    releaseInstance();
}

void TrafficSimulation::update() {
    // Gathers on the frame thread what the loops need, so they read stored values and not the
    // camera, settings or map store.
    if (Camera* cam = Camera::main()) setCameraPosition(cam->transform()->position());
    if (GameSettings* s = GameSettings::instance) settingEnabled_.store(s->getBool("TestIA", true));
    WorldMapStore* store = WorldMapStore::instance;
    // With no map store there is nothing to wait for, and the world counts as ready.
    worldReady_.store(!store || store->finishedLoad);
}

Vector3 TrafficSimulation::cameraPosition() const {
    // The lock keeps a reader from seeing coordinates of two different positions mixed together.
    std::lock_guard<std::mutex> guard(cameraLock_);
    return camera_;
}

void TrafficSimulation::setCameraPosition(Vector3 p) {
    std::lock_guard<std::mutex> guard(cameraLock_);
    camera_ = p;
}

void TrafficSimulation::setSpawnSearch(const std::weak_ptr<TrafficWork>& w) {
    std::lock_guard<std::mutex> guard(spawnLock_);
    // There is a single slot: a new search replaces the previous one.
    spawnSearch_ = w;
}

void TrafficSimulation::requestTrafficPoints(Vector3 position, std::string name,
                                             std::function<void(const TrafficPoints&)> callback) {
    std::lock_guard<std::mutex> guard(requestsLock_);
    // Only queued here; the callback runs later, on the thread that executes the step.
    requests_.push_back({position, std::move(name), std::move(callback)});
}

bool TrafficSimulation::isLineBlocked(Vector3 from, Vector3 to) const {
    PhysicsWorld* world = PhysicsWorld::find();
    const Vector3 d = to - from;
    // Without a physics world the line counts as free, and so does one too short to have a
    // direction.
    if (!world || d.magnitude() < 1e-6f) return false;
    // Triggers must be included, because the boxes laid ahead of moving vehicles are triggers.
    return world->raycast(from, d.normalized(), d.magnitude(), aiObjectMask(), QueryTriggerInteraction::Collide);
}

bool TrafficSimulation::isBoxOccupied(Vector3 centre, Vector3 halfExtents, Quaternion rotation) const {
    PhysicsWorld* world = PhysicsWorld::find();
    return world && world->checkBox(centre, halfExtents, rotation, aiObjectMask(), QueryTriggerInteraction::Collide);
}

bool TrafficSimulation::prefetchRoads() {
    NavGraph* g = NavGraph::graphOfKind(NavGraphKind::Road);
    if (!g) return false;
    const Vector3 cam = cameraPosition();
    // Infinity at first: the first check always prefetches.
    const bool far = !std::isfinite(prefetchAt_.x) || Vector3::distance(cam, prefetchAt_) > 100.0f;
    if (!far) return false;
    g->ensureCellsAround(g->cellOf(g->sceneFrame().inverseTransformPoint(cam)), 25);
    // Recorded only after the cells were ensured: if that throws, the next pass tries again.
    // Afterwards a camera move of 60 m does nothing, while one of 120 m prefetches anew.
    prefetchAt_ = cam;
    return true;
}

void TrafficSimulation::roadStreamLoop(WorkerThread::Context& context) {
    while (!context.stopRequested()) {
        if (!active()) {
            // While inactive the loop only polls, so reactivation is noticed after about 100 ms.
            context.sleepFor(std::chrono::milliseconds(100));
            continue;
        }
        try {
            prefetchRoads();
        } catch (const std::exception& e) {
            Log::error("Traffic road prefetch: ", e.what());
        }
        context.sleepFor(std::chrono::milliseconds(20));
    }
}

void TrafficSimulation::aiStepLoop(WorkerThread::Context& context) {
    while (!context.stopRequested()) {
        if (!active()) {
            context.sleepFor(std::chrono::milliseconds(100));
            continue;
        }
        const auto began = std::chrono::steady_clock::now();
        runStep();
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        // The work counts towards the period: with a 50 ms period, a 20 ms step sleeps 30 ms and a
        // 70 ms step does not sleep. Lost time is not caught up.
        context.sleepFor(std::max(std::chrono::milliseconds(0), std::chrono::milliseconds(stepMilliseconds) - spent));
    }
}

// A failing object or request is logged and skipped; the rest of the step, requests included, runs.
void TrafficSimulation::runStep() {
    // Only one step runs at a time, since the work lists are members reused from step to step.
    std::lock_guard<std::mutex> step(stepLock_);
    const auto began = std::chrono::steady_clock::now();
    auto guarded = [](const char* what, auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::error("Traffic step (", what, "): ", e.what());
        } catch (...) {
            Log::error("Traffic step (", what, "): unknown failure");
        }
    };
    std::shared_ptr<TrafficWork> search;
    {
        std::lock_guard<std::mutex> guard(spawnLock_);
        search = spawnSearch_.lock();
    }
    if (search) guarded("spawn search", [&] { search->trafficStep(); });
    // Gives up the shared ownership now, so that the search object is not kept alive through the
    // rest of the step.
    search.reset();

    volumes_.copyTo(workVolumes_);
    agents_.copyTo(workAgents_);
    drivers_.copyTo(workDrivers_);
    {
        std::lock_guard<std::mutex> guard(requestsLock_);
        // Swapping keeps the lock short and lets a callback queue a new request without
        // deadlocking on this mutex; that request waits for the next step.
        workRequests_.swap(requests_);
        requests_.clear();
    }
    // Agents come before drivers, so the lanes they find in this step are already stored when the
    // drivers run.
    for (auto* list : {&workVolumes_, &workAgents_, &workDrivers_}) {
        for (const auto& weak : *list) {
            // The locked pointer keeps the object alive during its own step, even if its owner
            // lets go meanwhile.
            if (auto work = weak.lock()) guarded("object", [&] { work->trafficStep(); });
        }
        list->clear();
    }
    for (const TrafficPointRequest& r : workRequests_) guarded("traffic points", [&] { handleRequest(r); });
    workRequests_.clear();
    steps_.fetch_add(1);
    lastStepMs_.store(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
}

// The lane at the position and every lane beside it running the same way (4.2 m apart, up to four
// on each side) get a point; the requester learns all of them at once.
void TrafficSimulation::handleRequest(const TrafficPointRequest& request) {
    TrafficPoints placed;
    NavGraph* g = NavGraph::graphOfKind(NavGraphKind::Road);
    const LanePosition l0 = g ? g->nearestLanePosition(request.position, 3.0f) : LanePosition::invalid();
    if (g && !l0.isInvalid()) {
        auto place = [&](const LanePosition& lane) {
            if (auto t = g->addTrafficPoint(lane.position(), request.name)) placed.push_back(t);
        };
        place(l0);
        for (float side : {1.0f, -1.0f}) {
            // The search limit of 4.1 m is below the 4.2 m offset, so the starting position itself
            // is out of reach.
            LanePosition c = g->nearestLanePosition(l0.position() + l0.right() * (4.2f * side), 4.1f);
            // Each candidate is compared with the first lane, not its neighbour, so small turns
            // cannot add up. An oncoming lane, at about 180 degrees, ends the walk on that side.
            for (int i = 0; i < 4 && !c.isInvalid() && Vector3::angle(l0.direction(), c.direction()) < 10.0f; ++i) {
                place(c);
                c = g->nearestLanePosition(c.position() + c.right() * (4.2f * side), 4.2f);
            }
        }
    }
    // Called even when nothing was placed, so the requester also learns of a missing graph or of
    // no lane within 3 m through an empty list.
    if (request.callback) request.callback(placed);
}
