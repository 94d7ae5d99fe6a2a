/*
 * The frame thread publishes a snapshot (radius, camera position in map space, records) under
 * stateLock_; a worker thread copies it, picks what to load and unload, and posts each pick back,
 * so that the store's streamIn and streamOut are called on the frame thread. Large camera jumps
 * skip the worker and load directly. The offset has a lock of its own, and passLock_ covers a
 * whole pass so that disabling can wait for it. The worker runs on `this`, so it has to be stopped
 * before the object goes.
 */
#include "world/streaming/WorldObjectStreamer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

#include "core/persistence/GameSettings.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/PendingWork.h"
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

// Posting never waits; without a dispatcher (nothing would run the work) it fails and the decision is
// taken again on a later pass.
template <class Action, class Arg>
bool post(Action&& action, Arg&& argument) {
    try {
        return MainThreadDispatcher::postActionArg(
            [a = std::forward<Action>(action), pending = PendingWork::streaming().token()](std::decay_t<Arg>& value) mutable { a(value); },
            std::forward<Arg>(argument), true, 100);
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

// The offset lives in a shared block, because the provider installed in awake holds it too and may
// be called from other threads.
WorldObjectStreamer::WorldObjectStreamer() : origin_(std::make_shared<Origin>()) {}

// A copy is a new streamer with the same settings and a zero offset.
WorldObjectStreamer::WorldObjectStreamer(const WorldObjectStreamer& o)
    : engine::Cloneable<WorldObjectStreamer>(o), viewDistance(o.viewDistance),
      threshold(o.threshold), origin_(std::make_shared<Origin>()) {}

// Covers a streamer destroyed without onDestroy: the thread must end before the members it uses
// are gone.
WorldObjectStreamer::~WorldObjectStreamer() {
    isDestroyed_ = true;
    if (loop_) loop_->stop();
}

// Searches only while no instance is known and keeps what it finds; the result can still be null.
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

// Subtracts in double and narrows last: map x 100000.01 with offset 100000 gives about 0.01,
// whereas a float near 100000 moves in steps of about 0.008.
Vector3 WorldObjectStreamer::worldToLocal(Vector3D map) const { return (map - originOffset()).toVector3(); }

Vector3D WorldObjectStreamer::localToWorldDouble(Vector3 scene) const { return Vector3D(scene) + originOffset(); }

void WorldObjectStreamer::resetOrigin() {
    Log::info("Reset Origin");
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vector3 c = cam->transform()->position();
    // originOffset and setOffset each take the lock and release it; holding it around this line
    // would lock the same non-recursive mutex twice.
    setOffset(originOffset() + Vector3D(c));
    std::vector<engine::Transform*> roots = engine::Runtime::current().activeScene().roots();
    // With the camera at x 1200 and offset 0, the offset becomes 1200 and an object at scene x
    // 1210 moves to 10, so its map x is still 1210. Roots, bodies and particles must all move by
    // the same c.
    for (engine::Transform* root : roots)
        if (!root->gameObject()->getComponent<EmptyBehaviour2>()) root->setPosition(root->position() - c);
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::find()) physics->shiftOrigin(-c);
    engine::ParticleSystem::shiftAll(-c);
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
    WorldMapStore* store = WorldMapStore::instance;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        loadDistance_ = viewDistance * QualityLevels::config().viewDistance;
        // With the setting off, the radius is minus infinity, not 0: every distance then lies
        // beyond it, so streamPass unloads all tracked instances and loads none.
        if (GameSettings::instance && !GameSettings::instance->getBool("TestWorld", true))
            loadDistance_ = -std::numeric_limits<float>::infinity();
        // Without a camera the last centre stays in force.
        if (cam) streamCentre_ = localToWorldDouble(cam->transform()->position());
        // Sharing ownership keeps the records alive for a pass under way even if the store lets go
        // of them.
        records_ = store ? store->streamedShared() : nullptr;
    }
    // Returning before lastSyncPosition_ is written keeps its far-off start value, so the first
    // frame that gets past here counts as a jump and loads at once.
    if (!cam || !store || !store->finishedLoad || !store->isPlaying) return;
    const Vector3 q = cam->transform()->position();
    // After a jump (the first frame after loading, a teleport, an origin shift) load at once.
    if ((q - lastSyncPosition_).magnitude() > 100.0f) loadObjectsAround(q);
    // Stored before the shift below: after a reset from x 1001 the next frame finds the camera
    // near 0, about 1001 away from this value, and loads around it again.
    lastSyncPosition_ = q;
    if (q.magnitude() > threshold) resetOrigin();
}

void WorldObjectStreamer::loadPreObject(const RecordPtr& record) {
    if (WorldMapStore* store = WorldMapStore::instance) store->streamIn(record);
}

void WorldObjectStreamer::unloadObject(WorldObject* o) {
    if (WorldMapStore* store = WorldMapStore::instance) store->streamOut(o);
}

void WorldObjectStreamer::loadObjectsAround(Vector3 p) {
    Log::info("Load Objects: ", text(p));
    const float d = loadDistance();
    // Records are placed in map space, so the scene point is converted for them; the terrain call
    // at the end takes the scene point itself.
    const Vector3D w = localToWorldDouble(p);
    WorldMapStore* store = WorldMapStore::instance;
    if (d > 0.0f && store) {
        StreamedRecords& records = store->streamed();
        // Rounded up so that the tile square covers the whole radius: with 25 m tiles, 250 gives
        // 10 and 251 gives 11. The exact distance test follows for each record.
        const int r = static_cast<int>(std::ceil(d / records.tileSize));
        std::vector<RecordPtr> due;
        // Every record in range leaves its tile once; the ones after it are looked at in turn.
        records.takeWaiting(records.tileOf(w.toVector3()), r, [&](const RecordPtr& rec) {
            if (horizontalDistance(w, Vector3D(rec->pos.toVector3())) >= d) return false;
            due.push_back(rec);
            return true;
        });
        // The store is called only after the walk over the tiles has ended, not from inside its
        // callback.
        for (const RecordPtr& rec : due) store->streamIn(rec);
    }
    if (TerrainManager* terrain = TerrainManager::instance) terrain->loadAround(p, true);
}

// ---- background loop ----

void WorldObjectStreamer::streamPass() {
    Vector3D centre;
    float d = 0.0f;
    std::shared_ptr<StreamedRecords> records;
    {
        // Copies the snapshot and lets the lock go, so the frame thread's update is not held up
        // while the records are walked.
        std::lock_guard<std::mutex> guard(stateLock_);
        centre = streamCentre_;
        d = loadDistance_;
        records = records_;
    }
    if (!records) return;
    // The posted actions may run after the streamer is gone; they ask this reference again on the
    // frame thread and do nothing if it is empty.
    engine::Ref<WorldObjectStreamer> self(this);
    // Load within D, unload beyond D / 0.9: an object between the two keeps its state. A decision
    // that cannot be posted is taken again on a later pass.
    records->takeTracked([&](const engine::Ref<WorldObject>& object, Vector3 p) {
        // With D = 250 an instance goes once it is more than about 277.8 away (0.9 * 277.8 = 250).
        // The gap to the loading radius stops objects at the edge from being loaded and unloaded
        // in turn.
        if (!(d < 0.9 * horizontalDistance(centre, Vector3D(p)))) return false;
        return post([self](engine::Ref<WorldObject>& o) {
            if (WorldObjectStreamer* s = self.get()) s->unloadObject(o.get());
        }, object);
    });
    // Must come before the cast below, since minus infinity has no int value. Unloading above has
    // already run, as it is needed for that radius too.
    if (!(d > 0.0f)) return;
    const int r = static_cast<int>(std::ceil(d / records->tileSize));
    records->takeWaiting(records->tileOf(centre.toVector3()), r, [&](const RecordPtr& rec) {
        if (horizontalDistance(centre, Vector3D(rec->pos.toVector3())) >= d) return false;
        return post([self](RecordPtr& record) {
            if (WorldObjectStreamer* s = self.get()) s->loadPreObject(record);
        }, rec);
    });
}

void WorldObjectStreamer::streamLoop(engine::WorkerThread::Context& context) {
    while (!context.stopRequested() && !isDestroyed_) {
        // While disabled the thread stays alive and looks again every 100 ms, so enabling needs no
        // new thread.
        if (!workerEnabled_) {
            context.sleepFor(std::chrono::milliseconds(100));
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> pass(passLock_);
            // Asked again under the lock: onDisable may have cleared the flag between the first
            // check and this one.
            if (workerEnabled_) streamPass();
        }
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        // Fills the pass up to 16 ms: one that took 5 sleeps 11, one that took 20 goes straight
        // on.
        context.sleepFor(std::max(std::chrono::milliseconds(0), std::chrono::milliseconds(16) - spent));
    }
}

// ---- life cycle ----

void WorldObjectStreamer::onDisable() {
    // The flag is cleared before the lock is taken. In the other order a new pass could start
    // after the wait and run while disabled.
    workerEnabled_ = false;
    // A pass never waits for the frame thread (its posts are asynchronous), so this wait is short.
    std::lock_guard<std::mutex> wait(passLock_);
}

void WorldObjectStreamer::awake() {
    claimInstance();
    std::shared_ptr<Origin> o = origin_;
    // Captures the shared offset block and not `this`, so a conversion still running on another
    // thread during destruction finds a valid lock and offset.
    MapOrigin::setOffsetProvider([o] {
        std::lock_guard<std::mutex> guard(o->lock);
        return o->offset;
    });
    providerInstalled_ = true;
    MapOrigin::setStreamRoot(transform());
}

void WorldObjectStreamer::start() {
    // Asking for the system here makes sure it is there to stop the loop when the scene unloads.
    engine::Runtime::current().system<WorldThreads>();
    loop_ = std::make_unique<engine::WorkerThread>("ObjectStreamer");
    loop_->start([this](engine::WorkerThread::Context& c) { streamLoop(c); });
}

void WorldObjectStreamer::stopLoop() {
    // May be called twice, from the scene unload and from onDestroy, or before start has made a
    // loop.
    if (loop_) MainThreadDispatcher::stopWorker(*loop_);
}

void WorldObjectStreamer::onDestroy() {
    isDestroyed_ = true;
    stopLoop();
    // Checked while the instance claim is still held; a streamer that is not the current instance
    // must leave the other one's provider in place.
    if (providerInstalled_ && instance == this) MapOrigin::setOffsetProvider(nullptr);
    if (MapOrigin::streamRoot() == transform()) MapOrigin::setStreamRoot(nullptr);
    providerInstalled_ = false;
    releaseInstance();
}
