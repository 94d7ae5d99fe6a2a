/*
 * Puts pooled AI cars on the road around the camera and takes them back. Each frame update() hands
 * the camera position and a `wanted` flag to the search; trafficStep() reads them on the traffic
 * thread, collects lane places and posts spawnCarOnLane() to the main thread for the object and
 * physics work. The `busy` flag spans that whole round trip, so one search or spawn is under way
 * at a time. A car on the road is listed in active_, a parked one in its model's queue in pools_.
 */
#include "vehicles/traffic/TrafficSpawner.h"

#include <algorithm>
#include <cmath>

#include "core/persistence/GameSettings.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "roads/NavGraph.h"
#include "vehicles/traffic/AiDriver.h"

using namespace engine;

void TrafficSpawnSearch::setCamera(Vector3 p) {
    std::lock_guard<std::mutex> guard(lock_);
    camera_ = p;
}

Vector3 TrafficSpawnSearch::camera() const {
    std::lock_guard<std::mutex> guard(lock_);
    return camera_;
}

void TrafficSpawnSearch::trafficStep() {
    if (!wanted.load()) return;
    bool expected = false;
    // Claims the search in one atomic step. A later traffic step that comes while the posted spawn
    // still waits for the main thread fails here and leaves.
    if (!busy.compare_exchange_strong(expected, true)) return;
    // Cleared here unless a spawn attempt was posted (that attempt clears it).
    struct Clear {
        std::atomic<bool>& flag;
        bool keep = false;
        ~Clear() {
            if (!keep) flag.store(false);
        }
    } clear{busy};
    NavGraph* g = NavGraph::graphOfKind(NavGraphKind::Road);
    if (!g) return;
    std::vector<LanePosition> places = g->segmentsNear(camera(), distance.load());
    // The action holds a Ref to the spawner, which may be gone by the time it runs, and a shared
    // pointer to this search, so that `busy` can be cleared even then. If posting returns false no
    // action will clear it, and the guard above does.
    Ref<TrafficSpawner> target = owner;
    clear.keep = MainThreadDispatcher::postAction(
        [target, places = std::move(places), self = shared_from_this()] {
            if (TrafficSpawner* s = target.get()) s->spawnCarOnLane(places);
            else self->busy.store(false);
        },
        true, 100);
}

TrafficSpawner::TrafficSpawner(const TrafficSpawner& other)
    : Cloneable<TrafficSpawner>(other),
      baseCar(other.baseCar),
      maxCars(other.maxCars),
      distance(other.distance),
      minDelay(other.minDelay),
      maxDelay(other.maxDelay) {}

// Made on first use, because onEnable() and update() both rely on it. A copied spawner starts
// without one and so gets a search that names the copy as owner.
const std::shared_ptr<TrafficSpawnSearch>& TrafficSpawner::search() {
    if (!search_) {
        search_ = std::make_shared<TrafficSpawnSearch>();
        search_->owner = this;
    }
    return search_;
}

void TrafficSpawner::awake() {
    claimInstance();
    delay_ = Random::range(minDelay, maxDelay);
    pools_.resize(baseCar.size());
}

void TrafficSpawner::start() {
    // Three cars of every model from the start keep object creation away from play.
    if (warmed_) return;
    warmed_ = true;
    for (std::size_t i = 0; i < baseCar.size(); ++i)
        for (int k = 0; k < 3; ++k) addPooledCar(int(i));
}

void TrafficSpawner::onEnable() {
    // search() has to come first: it creates the search_ that is handed to the hub below.
    search()->distance.store(distance);
    if (TrafficSimulation* hub = TrafficSimulation::instance) hub->setSpawnSearch(search_);
}

void TrafficSpawner::onDisable() {
    // Walks a copy of the list, since returnCarToPool() erases from active_ and would invalidate
    // the iteration.
    for (const Ref<AiDriver>& car : std::vector<Ref<AiDriver>>(active_))
        if (AiDriver* d = car.get()) returnCarToPool(d);
    active_.clear();
    if (TrafficSimulation* hub = TrafficSimulation::instance) hub->setSpawnSearch({});
}

void TrafficSpawner::onDestroy() {
    if (TrafficSimulation* hub = TrafficSimulation::instance) hub->setSpawnSearch({});
    releaseInstance();
}

// Thirds of `max`, rounded up. With max 10, settings 0, 1, 2 and 3 give 0, 4, 7 and 10; a negative
// setting counts as 0. The small subtraction keeps a product that lands a hair above a whole
// number from being rounded up to the next one.
int TrafficSpawner::capFor(int carsSetting, int max) {
    return int(std::ceil(float(std::max(0, carsSetting)) / 3.0f * float(max) - 1e-4f));
}

int TrafficSpawner::cap() const {
    const int c = GameSettings::instance ? GameSettings::instance->getInt("Cars", 1) : 1;
    return capFor(c, maxCars);
}

void TrafficSpawner::update() {
    timer_ += Time::deltaTime();
    // Cars destroyed elsewhere leave dead references, which would otherwise go on using up places
    // under the cap.
    std::erase_if(active_, [](const Ref<AiDriver>& d) { return !d; });
    if (Camera* cam = Camera::main()) search()->setCamera(cam->transform()->position());
    search()->wanted.store(timer_ > delay_ && int(active_.size()) < cap());
}

void TrafficSpawner::addPooledCar(int model) {
    if (model < 0 || std::size_t(model) >= baseCar.size() || !baseCar[std::size_t(model)]) return;
    if (pools_.size() < baseCar.size()) pools_.resize(baseCar.size());
    GameObject* tpl = baseCar[std::size_t(model)]->gameObject();
    GameObject* copy = instantiate(tpl);
    copy->setActive(false);
    AiDriver* d = copy->getComponent<AiDriver>();
    // The id names the queue that returnCarToPool() puts the car back into.
    d->id = model;
    pools_[std::size_t(model)].emplace_back(d);
}

void TrafficSpawner::returnCarToPool(AiDriver* car) {
    if (!car) return;
    std::erase_if(active_, [car](const Ref<AiDriver>& d) { return !d || d.get() == car; });
    if (pools_.size() < baseCar.size()) pools_.resize(baseCar.size());
    if (car->id >= 0 && std::size_t(car->id) < pools_.size()) {
        auto& pool = pools_[std::size_t(car->id)];
        // A car returned twice must not be queued twice, or two spawns would hand out the same
        // object.
        if (std::find_if(pool.begin(), pool.end(), [car](const Ref<AiDriver>& d) { return d.get() == car; }) == pool.end())
            pool.emplace_back(car);
    }
    car->gameObject()->setActive(false);
}

void TrafficSpawner::spawnCarOnLane(const std::vector<LanePosition>& places) {
    struct Clear {
        TrafficSpawnSearch& s;
        ~Clear() { s.busy.store(false); }
    } clear{*search()};
    if (places.empty() || baseCar.empty()) return;
    // The int range has to exclude its upper end, as size() is one past the last place.
    const LanePosition& lane = places[std::size_t(Random::range(0, int(places.size())))];
    if (lane.isInvalid()) return;
    if (pools_.size() < baseCar.size()) pools_.resize(baseCar.size());
    // Models with a waiting car are preferred; a new car is made only when every queue is empty.
    // Queues holding 0, 2 and 1 cars give the choice {1, 2}.
    std::vector<int> stocked;
    for (std::size_t i = 0; i < pools_.size(); ++i) {
        std::erase_if(pools_[i], [](const Ref<AiDriver>& d) { return !d; });
        if (!pools_[i].empty()) stocked.push_back(int(i));
    }
    const int model = stocked.empty() ? Random::range(0, int(baseCar.size()))
                                      : stocked[std::size_t(Random::range(0, int(stocked.size())))];
    AiDriver* tpl = baseCar[std::size_t(model)].get();
    if (!tpl) return;
    Vector3 half(1, 1, 2.5f);
    if (BoxCollider* safe = tpl->safeBox.get()) half = safe->size() * 0.5f;
    TrafficSimulation* hub = TrafficSimulation::instance;
    const Vector3 p = lane.position();
    // Raised by half the height so that the box stands on the lane point instead of reaching below
    // the road.
    const Vector3 centre = p + Vector3(0, half.y, 0);
    const Quaternion q = Quaternion::lookRotation(lane.direction(), Vector3::up());
    // A car at rest lays no obstacle box, so the bodies themselves are looked for as well: spawn
    // places repeat while the camera stands, and a car made inside one just spawned there would
    // throw both off the road.
    PhysicsWorld* world = PhysicsWorld::find();
    const bool bodies = world && world->checkBox(centre, half, q, LayerMask::getMask({"Extern", "Vehicle", "Trailer"}),
                                                 QueryTriggerInteraction::Ignore);
    if (bodies || (hub && hub->isBoxOccupied(centre, half, q)))
        return;  // taken: the timer runs on and the next step searches again
    if (pools_[std::size_t(model)].empty()) addPooledCar(model);
    if (pools_[std::size_t(model)].empty()) return;
    Ref<AiDriver> car = pools_[std::size_t(model)].front();
    pools_[std::size_t(model)].pop_front();
    // Placed while still inactive, so the car does not come alive where it was last parked.
    car->placeOnLane(lane, model);
    car->gameObject()->setActive(true);
    active_.push_back(car);
    // Only a placed car restarts the wait. After the early returns above the timer stays past the
    // delay, and `wanted` remains set while there is room.
    timer_ = 0.0f;
    delay_ = Random::range(minDelay, maxDelay);
}

std::vector<AiDriver*> TrafficSpawner::activeCars() const {
    std::vector<AiDriver*> out;
    for (const auto& d : active_)
        if (AiDriver* a = d.get(); a && a->gameObject()->activeSelf()) out.push_back(a);
    return out;
}

// Includes references to destroyed cars until the next spawn attempt sweeps the queues.
std::size_t TrafficSpawner::pooledCount() const {
    std::size_t n = 0;
    for (const auto& p : pools_) n += p.size();
    return n;
}

void DistanceDespawner::slicedUpdate() {
    // Without a main camera nothing is destroyed, and an object at exactly maxDistance stays.
    Camera* cam = Camera::main();
    if (cam && Vector3::distance(cam->transform()->position(), transform()->position()) > maxDistance) destroy(gameObject());
}
