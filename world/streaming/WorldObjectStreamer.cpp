#include "world/streaming/WorldObjectStreamer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

#include "core/persistence/GameSettings.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "core/components/QualityConfigLevel.h"
#include "core/runtime/MapOrigin.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/streaming/EmptyBehaviour2.h"
#include "world/streaming/WorldThreads.h"
#include "world/terrain/TerrainManager.h"

using engine::Log;
using engine::Vector3;
using engine::Vector3D;

namespace {
// Over the ground: heights never count.
double horizontalDistance(Vector3D a, Vector3D b) {
    const double dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

std::string text(Vector3 p) { return Log::concat("(", p.x, ", ", p.y, ", ", p.z, ")"); }

bool prebuiltMode() {
    WorldMapStore* store = WorldMapStore::instance;
    return store && store->isPlaying && host<AppHost>().loadFinal();
}

// Posting never waits; without a dispatcher (nothing would run the work) it fails and the decision is
// taken again on a later pass.
template <class Action, class Arg>
bool post(Action&& action, Arg&& argument) {
    try {
        return MainThreadDispatcher::postActionArg(std::forward<Action>(action), std::forward<Arg>(argument), true, 100);
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

WorldObjectStreamer::WorldObjectStreamer() : origin_(std::make_shared<Origin>()) {}

// A copy is a new streamer with the same settings and a zero offset.
WorldObjectStreamer::WorldObjectStreamer(const WorldObjectStreamer& o)
    : engine::Cloneable<WorldObjectStreamer>(o), tileSize(o.tileSize), viewDistance(o.viewDistance),
      threshold(o.threshold), origin_(std::make_shared<Origin>()) {}

WorldObjectStreamer::~WorldObjectStreamer() {
    isDestroyed_ = true;
    if (loop_) loop_->stop();
}

WorldObjectStreamer* WorldObjectStreamer::getInstance() {
    if (!instance) instance = engine::findObjectOfType<WorldObjectStreamer>(true);
    return instance;
}

// ---- frames ----

Vector3D WorldObjectStreamer::originOffset() const {
    std::lock_guard<std::mutex> guard(origin_->lock);
    return origin_->offset;
}

void WorldObjectStreamer::setOffset(Vector3D offset) {
    std::lock_guard<std::mutex> guard(origin_->lock);
    origin_->offset = offset;
}

Vector3 WorldObjectStreamer::worldToLocal(Vector3D map) const { return (map - originOffset()).toVector3(); }

Vector3D WorldObjectStreamer::localToWorldDouble(Vector3 scene) const { return Vector3D(scene) + originOffset(); }

void WorldObjectStreamer::resetOrigin() {
    Log::info("Reset Origin");
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vector3 c = cam->transform()->position();
    setOffset(originOffset() + Vector3D(c));
    std::vector<engine::Transform*> roots = engine::Runtime::current().activeScene().roots();
    for (engine::Transform* root : roots)
        if (!root->gameObject()->getComponent<EmptyBehaviour2>()) root->setPosition(root->position() - c);
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::find()) physics->shiftOrigin(-c);
    engine::ParticleSystem::shiftAll(-c);
}

// ---- tiles ----

// The tiles within r of t (caller holds the tile lock): the grid around t, or the filed tiles when
// they are fewer than the grid's.
void WorldObjectStreamer::forTilesAround(engine::Vector2Int t, int r, const std::function<void(std::vector<RecordPtr>&)>& visit) {
    const double area = (2.0 * r + 1) * (2.0 * r + 1);
    if (area <= double(tiles_.size())) {
        for (int x = t.x - r; x <= t.x + r; ++x)
            for (int y = t.y - r; y <= t.y + r; ++y) {
                auto it = tiles_.find({x, y});
                if (it != tiles_.end()) visit(it->second);
            }
        return;
    }
    for (auto& [tile, list] : tiles_)
        if (std::abs(tile.x - t.x) <= r && std::abs(tile.y - t.y) <= r) visit(list);
}

engine::Vector2Int WorldObjectStreamer::tileOf(Vector3 p) const {
    return {engine::Mathf::floorToInt(p.x / tileSize), engine::Mathf::floorToInt(p.z / tileSize)};
}

void WorldObjectStreamer::addPreObject(const RecordPtr& record) {
    if (!record) return;
    std::lock_guard<std::recursive_mutex> guard(tileLock_);
    tiles_[tileOf(record->pos.toVector3())].push_back(record);
}

void WorldObjectStreamer::removePreObject(const RecordPtr& record) {
    if (!record) return;
    std::lock_guard<std::recursive_mutex> guard(tileLock_);
    auto tile = tiles_.find(tileOf(record->pos.toVector3()));
    if (tile == tiles_.end()) return;
    auto it = std::find(tile->second.begin(), tile->second.end(), record);
    if (it != tile->second.end()) tile->second.erase(it);
}

std::size_t WorldObjectStreamer::waitingCount() const {
    std::lock_guard<std::recursive_mutex> guard(tileLock_);
    std::size_t n = 0;
    for (auto& [tile, list] : tiles_) n += list.size();
    return n;
}

bool WorldObjectStreamer::isWaiting(const RecordPtr& record) const {
    std::lock_guard<std::recursive_mutex> guard(tileLock_);
    auto tile = tiles_.find(tileOf(record->pos.toVector3()));
    return tile != tiles_.end() && std::find(tile->second.begin(), tile->second.end(), record) != tile->second.end();
}

std::size_t WorldObjectStreamer::trackedCount() const {
    std::lock_guard<std::mutex> guard(loadedLock_);
    return loadedList_.size();
}

void WorldObjectStreamer::registerLoaded(WorldObject* o) {
    if (!o) return;
    {
        std::lock_guard<std::mutex> guard(loadedLock_);
        loadedList_.push_back({o, o->sharedState()});
    }
    o->transform()->setParent(transform(), true);
}

void WorldObjectStreamer::forgetLoaded(WorldObject* o) {
    std::lock_guard<std::mutex> guard(loadedLock_);
    std::erase_if(loadedList_, [o](const Tracked& t) { return !t.object || t.object.get() == o; });
}

float WorldObjectStreamer::loadDistance() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return loadDistance_;
}

Vector3D WorldObjectStreamer::streamCentre() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return streamCentre_;
}

// ---- frame thread ----

void WorldObjectStreamer::update() {
    const Vector3 own = transform()->position();
    engine::Shader::setGlobalVector("_WorldOffset", engine::Vector4(own.x, own.y, own.z, 0.0f));
    engine::Camera* cam = engine::Camera::main();
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        loadDistance_ = viewDistance * QualityLevels::config().viewDistance;
        if (GameSettings::instance && !GameSettings::instance->getBool("TestWorld", true))
            loadDistance_ = -std::numeric_limits<float>::infinity();
        if (cam) streamCentre_ = localToWorldDouble(cam->transform()->position());
    }
    WorldMapStore* store = WorldMapStore::instance;
    playing_ = !store || store->isPlaying;
    if (!cam || !store || !store->finishedLoad || !playing_) return;
    const Vector3 q = cam->transform()->position();
    // After a jump (the first frame after loading, a teleport, an origin shift) load at once.
    if ((q - lastSyncPosition_).magnitude() > 100.0f) loadObjectsAround(q);
    lastSyncPosition_ = q;
    if (q.magnitude() > threshold) resetOrigin();
}

void WorldObjectStreamer::loadPreObject(const RecordPtr& record) {
    WorldMapStore* store = WorldMapStore::instance;
    if (!store || !record) return;
    // Deleted (or replaced by a later record of its id) while the decision was on its way.
    if (store->getRecord(record->id) != record) return;
    if (!prebuiltMode()) {
        store->instantiateFromPre(record, true);
        return;
    }
    if (WorldObject* o = store->findLoadedObject(record->id)) {
        o->gameObject()->setActive(true);
        std::lock_guard<std::mutex> guard(loadedLock_);
        loadedList_.push_back({o, o->sharedState()});
    }
}

void WorldObjectStreamer::unloadObject(WorldObject* o) {
    WorldMapStore* store = WorldMapStore::instance;
    // A decision taken before the map builder's load began is dropped.
    if (!o || !store || !store->isPlaying) return;
    if (prebuiltMode()) {
        o->gameObject()->setActive(false);
        addPreObject(store->getRecord(o->id));
        return;
    }
    // An important object stays in the scene, no longer tracked.
    if (!o->important) store->removeObject(o);
}

void WorldObjectStreamer::loadObjectsAround(Vector3 p) {
    Log::info("Load Objects: ", text(p));
    const float d = loadDistance();
    const Vector3D w = localToWorldDouble(p);
    if (d > 0.0f) {
        const int r = static_cast<int>(std::ceil(d / tileSize));
        const engine::Vector2Int t = tileOf(w.toVector3());
        std::vector<RecordPtr> due;
        {
            std::lock_guard<std::recursive_mutex> guard(tileLock_);
            auto take = [&](std::vector<RecordPtr>& list) {
                // Every record in range leaves the list once; the ones after it are looked at in turn.
                std::erase_if(list, [&](const RecordPtr& rec) {
                    if (horizontalDistance(w, Vector3D(rec->pos.toVector3())) >= d) return false;
                    due.push_back(rec);
                    return true;
                });
            };
            forTilesAround(t, r, take);
        }
        for (const RecordPtr& rec : due) loadPreObject(rec);
    }
    if (TerrainManager* terrain = TerrainManager::instance) terrain->loadAround(p, true);
}

// ---- background loop ----

void WorldObjectStreamer::streamPass() {
    if (!playing_) return;
    Vector3D centre;
    float d = 0.0f;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        centre = streamCentre_;
        d = loadDistance_;
    }
    engine::Ref<WorldObjectStreamer> self(this);
    {
        std::lock_guard<std::mutex> guard(loadedLock_);
        for (std::size_t i = 0; i < loadedList_.size();) {
            Tracked& t = loadedList_[i];
            if (!t.object) {
                loadedList_.erase(loadedList_.begin() + std::ptrdiff_t(i));
                continue;
            }
            // Instances whose data is not read yet stay.
            if (!t.state->loaded.load(std::memory_order_acquire)) {
                ++i;
                continue;
            }
            Vector3 p;
            {
                std::lock_guard<std::mutex> snapshot(t.state->lock);
                p = t.state->worldSnapshot.position;
            }
            // Load within D, unload beyond D / 0.9: an object between the two keeps its state.
            if (d < 0.9 * horizontalDistance(centre, Vector3D(p)) &&
                post([self](engine::Ref<WorldObject>& o) {
                    if (WorldObjectStreamer* s = self.get()) s->unloadObject(o.get());
                }, t.object)) {
                loadedList_.erase(loadedList_.begin() + std::ptrdiff_t(i));
                continue;
            }
            ++i;
        }
    }
    if (!(d > 0.0f)) return;
    const int r = static_cast<int>(std::ceil(d / tileSize));
    const engine::Vector2Int t = tileOf(centre.toVector3());
    auto visit = [&](std::vector<RecordPtr>& list) {
        std::erase_if(list, [&](const RecordPtr& rec) {
            if (horizontalDistance(centre, Vector3D(rec->pos.toVector3())) >= d) return false;
            return post([self](RecordPtr& record) {
                if (WorldObjectStreamer* s = self.get()) s->loadPreObject(record);
            }, rec);
        });
    };
    std::lock_guard<std::recursive_mutex> guard(tileLock_);
    // Switched off since the pass began (the map builder's load is filing records): nothing is taken.
    if (!playing_) return;
    forTilesAround(t, r, visit);
}

void WorldObjectStreamer::streamLoop(engine::WorkerThread::Context& context) {
    while (!context.stopRequested() && !isDestroyed_) {
        if (!workerEnabled_) {
            context.sleepFor(std::chrono::milliseconds(100));
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> pass(passLock_);
            if (workerEnabled_) streamPass();
        }
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        context.sleepFor(std::max(std::chrono::milliseconds(0), std::chrono::milliseconds(16) - spent));
    }
}

void WorldObjectStreamer::setStreaming(bool on) {
    std::lock_guard<std::recursive_mutex> guard(tileLock_);
    playing_ = on;
}

// ---- life cycle ----

void WorldObjectStreamer::onDisable() {
    workerEnabled_ = false;
    // A pass never waits for the frame thread (its posts are asynchronous), so this wait is short.
    std::lock_guard<std::mutex> wait(passLock_);
}

void WorldObjectStreamer::awake() {
    claimInstance();
    std::shared_ptr<Origin> o = origin_;
    MapOrigin::setOffsetProvider([o] {
        std::lock_guard<std::mutex> guard(o->lock);
        return o->offset;
    });
    providerInstalled_ = true;
}

void WorldObjectStreamer::start() {
    engine::Runtime::current().system<WorldThreads>();
    loop_ = std::make_unique<engine::WorkerThread>("ObjectStreamer");
    loop_->start([this](engine::WorkerThread::Context& c) { streamLoop(c); });
}

void WorldObjectStreamer::stopLoop() {
    if (loop_) MainThreadDispatcher::stopWorker(*loop_);
}

void WorldObjectStreamer::onDestroy() {
    isDestroyed_ = true;
    stopLoop();
    if (providerInstalled_ && instance == this) MapOrigin::setOffsetProvider(nullptr);
    providerInstalled_ = false;
    releaseInstance();
}
