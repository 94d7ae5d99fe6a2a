#include "environment/gps/GpsNavigator.h"

#include <chrono>
#include <exception>

#include "career/Contract.h"
#include "career/ContractManager.h"
#include "core/persistence/GameSettings.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/LineRenderer.h"
#include "environment/player/Player.h"
#include "roads/NavGraph.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "world/gps/GpsMapBlocks.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/streaming/WorldThreads.h"

using engine::Log;
using engine::Vector3;

void MapMarkerIcon::setKind(MarkerKind kind) {
    kind_ = kind;
    if (auto* g = playerView.get()) g->setActive(kind == MarkerKind::Player);
    if (auto* g = vehicleView.get()) g->setActive(kind == MarkerKind::Vehicle);
    if (auto* g = arrowView.get()) g->setActive(kind == MarkerKind::Arrow);
}

GpsNavigator::GpsNavigator() : blocks_(std::make_shared<GpsMapBlocks>()) {}

GpsNavigator::GpsNavigator(const GpsNavigator& o)
    : engine::Cloneable<GpsNavigator>(o), material(o.material), lines(o.lines), blockStep(o.blockStep),
      importantPointBase(o.importantPointBase), roadDistanceThreshold(o.roadDistanceThreshold),
      routeInterval(o.routeInterval), blocks_(std::make_shared<GpsMapBlocks>()) {}

GpsNavigator::~GpsNavigator() {
    destroyed_ = true;
    if (worker_) worker_->stop();
}

GpsNavigator* GpsNavigator::getInstanceOrFind() {
    if (!instance) instance = engine::findObjectOfType<GpsNavigator>(true);
    return instance;
}

bool GpsNavigator::editorMode() const { return EditorSelection::editorRunning(); }

// ---- targets ----

void GpsNavigator::setRouteWaypoints(const std::vector<Vector3>& scenePoints) {
    if (scenePoints.empty()) {
        clearRouteWaypoints();
        return;
    }
    if (!getRouteOrigin()) return;
    const SafeTransform frame = SafeTransform::fromTransform(*transform(), false);
    std::lock_guard<std::mutex> guard(lock_);
    routeWaypoints_.clear();
    for (Vector3 p : scenePoints) routeWaypoints_.push_back(frame.inverseTransformPoint(p));
}

void GpsNavigator::clearRouteWaypoints() {
    std::lock_guard<std::mutex> guard(lock_);
    routeWaypoints_.clear();
}

engine::Transform* GpsNavigator::getRouteOrigin() const {
    if (DrivableVehicle* v = DrivableVehicle::actual) return v->transform();
    if (VehicleFleet* fleet = VehicleFleet::instance)
        if (VehicleUnit* parked = fleet->findLiveDrivable()) return parked->transform();
    return nullptr;
}

engine::Transform* GpsNavigator::getFollowTarget() const {
    if (DrivableVehicle* v = DrivableVehicle::actual) return v->transform();
    if (Player* p = Player::instance) return p->transform();
    return nullptr;
}

void GpsNavigator::setUserTarget(const PlaceRef& place) {
    ProfileStore* profile = ProfileManager::currentStore();
    if (!profile) return;
    profile->setString(targetIdKey, place.objectId);
    profile->setString(targetChildKey, place.childId);
}

// A place the player chose survives a reload; it leads until it is cleared (a new active contract
// clears it, see update).
PlaceRef GpsNavigator::getUserTarget() const {
    ProfileStore* profile = ProfileManager::currentStore();
    if (!profile) return {};
    return {profile->getString(targetIdKey, ""), profile->getString(targetChildKey, "")};
}

void GpsNavigator::clearUserTarget() {
    if (ProfileStore* profile = ProfileManager::currentStore()) {
        profile->removeKey(targetIdKey);
        profile->removeKey(targetChildKey);
    }
}

// A place the player chose leads; otherwise the active contract's next place (its station, its
// destination or the depot, as its progress says).
PlaceRef GpsNavigator::getTargetPlace() const {
    const PlaceRef user = getUserTarget();
    ContractManager* contracts = ContractManager::instance;
    if (!contracts || !contracts->actual || !user.objectId.empty()) return user;
    return contracts->actual->getGpsTarget();
}

void GpsNavigator::applyTarget(const PlaceRef& place) {
    // The place's map point gives the GPS positions (through the career's GPS target host).
    place.setGpsTarget();
}

std::vector<Vector3> GpsNavigator::getRoutePoints() const {
    std::lock_guard<std::mutex> guard(routeLock_);
    return routePoints_;
}

MapMarkerIcon* GpsNavigator::marker(MarkerKind kind) const {
    auto it = markers_.find(kind);
    return it == markers_.end() ? nullptr : it->second.get();
}

// ---- frame ----

void GpsNavigator::awake() {
    claimInstance();
    blocks_->blockStep = blockStep;
    blocks_->root = transform();
    blocks_->material = material;
    blocks_->warmGraph = !editorMode();
    GpsMapBlocks::setCurrent(blocks_);
}

void GpsNavigator::start() {
    if (editorMode()) return;
    if (engine::LineRenderer* line = lines.get()) line->useWorldSpace = false;
    for (MarkerKind kind : {MarkerKind::Player, MarkerKind::Vehicle, MarkerKind::Arrow}) {
        MapMarkerIcon* base = importantPointBase.get();
        if (!base) break;
        engine::GameObject* copy = engine::instantiate(base->gameObject());
        auto* icon = copy->getComponent<MapMarkerIcon>();
        icon->setKind(kind);
        copy->setActive(false);
        markers_[kind] = icon;
    }
    engine::Runtime::current().system<WorldThreads>();
    // Its own thread: a search can wait for graph cells that the pool's block tasks are loading.
    worker_ = std::make_unique<engine::WorkerThread>("GpsRouter");
    worker_->start([this](engine::WorkerThread::Context& c) { routeLoop(c); });
}

void GpsNavigator::update() {
    if (editorMode()) return;
    // A newly active contract takes over from a place the player chose.
    if (ContractManager* contracts = ContractManager::instance) {
        const std::string uid = contracts->actual ? contracts->actual->uid : std::string();
        if (uid != activeContract_) {
            // Not on the first frame: a contract read back with the profile leaves the choice as it was.
            if (!uid.empty() && contractSeen_) clearUserTarget();
            activeContract_ = uid;
        }
        contractSeen_ = true;
    }
    const PlaceRef target = getTargetPlace();
    // Waypoints are only taken while there is a vehicle to route from (as when the cargo is moved
    // behind the screen transition): a new target waits for one rather than being dropped.
    if ((!hasTarget_ || !(target == currentTarget_)) && (getRouteOrigin() || target.isEmpty())) {
        hasTarget_ = true;
        currentTarget_ = target;
        applyTarget(target);
    }
    {
        engine::Transform* origin = getRouteOrigin();
        const SafeTransform frame = SafeTransform::fromTransform(*transform(), false);
        std::lock_guard<std::mutex> guard(lock_);
        navigatorFrame_ = frame;
        if (origin) routeOrigin_ = frame.inverseTransformPoint(origin->position());
        else routeOrigin_.reset();
    }
    updateMarkers();
    routingEnabled_ = !GameSettings::instance || GameSettings::instance->getBool("TestGPS", true);
}

void GpsNavigator::updateMarkers() {
    DrivableVehicle* driven = DrivableVehicle::actual;
    VehicleUnit* parked = nullptr;
    if (!driven)
        if (VehicleFleet* fleet = VehicleFleet::instance) parked = fleet->findLiveDrivable();
    auto place = [&](MarkerKind kind, engine::Transform* at) {
        MapMarkerIcon* m = marker(kind);
        if (!m) return;
        m->gameObject()->setActive(at != nullptr);
        if (at) m->transform()->setPosition(at->position());
    };
    place(MarkerKind::Player, !driven && Player::instance ? Player::instance->transform() : nullptr);
    place(MarkerKind::Vehicle, parked ? parked->transform() : nullptr);
    place(MarkerKind::Arrow, driven ? driven->transform() : nullptr);
    if (MapMarkerIcon* arrow = marker(MarkerKind::Arrow); arrow && driven) {
        // The map lies in the ground plane (the cameras look down -y): the arrow turns about the
        // vertical only, its length along where the vehicle heads over the ground.
        Vector3 f = driven->transform()->forward();
        f.y = 0.0f;
        if (f.sqrMagnitude() > 1e-8f) arrow->transform()->setRotation(engine::Quaternion::lookRotation(f.normalized(), Vector3::up()));
    }
}

void GpsNavigator::applyRouteLine(const std::vector<Vector3>& points) {
    engine::LineRenderer* line = lines.get();
    if (!line) return;
    line->setPositions(points);
    line->setEnabled(points.size() >= 2);
}

void GpsNavigator::onDestroy() {
    destroyed_ = true;
    if (worker_) MainThreadDispatcher::stopWorker(*worker_);
    if (GpsMapBlocks::current() == blocks_) GpsMapBlocks::setCurrent(nullptr);
    releaseInstance();
}

// ---- route worker ----

void GpsNavigator::routeCycle(std::vector<Vector3>& route) {
    NavGraph* graph = NavGraph::graphOfKind(NavGraphKind::GPS);
    SafeTransform frame;
    std::optional<Vector3> origin;
    std::vector<Vector3> waypoints;
    {
        std::lock_guard<std::mutex> guard(lock_);
        frame = navigatorFrame_;
        origin = routeOrigin_;
        waypoints = routeWaypoints_;
    }
    if (graph && origin && !waypoints.empty()) {
        std::vector<Vector3> ends;
        for (Vector3 w : waypoints) ends.push_back(frame.transformPoint(w));
        std::vector<Vector3> found;
        graph->findPath({frame.transformPoint(*origin)}, ends, roadDistanceThreshold, found, false);
        const SafeTransform graphFrame = graph->sceneFrame();
        for (Vector3& p : found) p = frame.inverseTransformPoint(graphFrame.transformPoint(p));
        route.swap(found);
        ++searches_;
    }
    // Without a search the last route stays. Readers see the old list or the new one, never a mix.
    {
        std::lock_guard<std::mutex> guard(routeLock_);
        routePoints_ = route;
    }
    engine::Ref<GpsNavigator> self(this);
    MainThreadDispatcher::postActionArg([self](std::vector<Vector3>& points) {
        if (GpsNavigator* n = self.get()) n->applyRouteLine(points);
    }, route, false, 100);
}

void GpsNavigator::routeLoop(engine::WorkerThread::Context& context) {
    std::vector<Vector3> route;
    while (!destroyed_ && !context.stopRequested()) {
        if (!routingEnabled_) {
            context.sleepFor(std::chrono::milliseconds(100));
            continue;
        }
        // A failed cycle is logged and the GPS goes on with the next one.
        try {
            routeCycle(route);
        } catch (const std::exception& e) {
            Log::error("GPS route: ", e.what());
        }
        context.sleepFor(std::chrono::milliseconds(static_cast<int>(routeInterval * 1000.0f)));
    }
}
