#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"
#include "engine/threading/WorkerThread.h"
#include "core/persistence/EditorPreObject.h"

class StreamedRecords;

class WorldObject;
struct WorldObjectState;

// Keeps the scene near its origin and streams placed objects around the camera.
//
// Floating origin: map = scene + originOffset. When the camera is farther than `threshold` from the
// scene origin, resetOrigin adds its position to the offset and moves every root object of the
// active scene (except those marked EmptyBehaviour2), every body and every particle back by it, so
// that map positions stay what they were. The streamer installs itself as MapOrigin's provider, so
// every localToWorld / worldToLocal of the game follows it. The offset is kept under a lock: worker
// threads convert positions too.
//
// Streaming: the map store keeps where each record stands (waiting in a 25 m tile, on its way, or
// instantiated and tracked: `StreamedRecords`). A background loop (about every 16 ms) reads that,
// decides to load every waiting record within the streaming radius D of the camera and to unload
// every tracked instance beyond D / 0.9 (horizontal distances; heights never count), and posts those
// decisions to the frame thread, which hands them to the store (`streamIn`, `streamOut`). The store
// never calls the streamer: instances it makes are parented under the streamer through MapOrigin's
// stream root, so that they move with it at an origin shift.
class WorldObjectStreamer : public engine::Cloneable<WorldObjectStreamer>, public engine::SingleInstance<WorldObjectStreamer> {
public:
    WorldObjectStreamer();
    WorldObjectStreamer(const WorldObjectStreamer& other);
    ~WorldObjectStreamer() override;
    const char* typeName() const override { return "WorldObjectStreamer"; }

    float viewDistance = 250.0f;
    // Distance of the camera from the scene origin beyond which the origin moves.
    float threshold = 1000.0f;

    // ---- frames ----
    engine::Vector3D originOffset() const;
    engine::Vector3 worldToLocal(engine::Vector3D map) const;
    engine::Vector3 worldToLocal(engine::Vector3 map) const { return worldToLocal(engine::Vector3D(map)); }
    engine::Vector3 localToWorld(engine::Vector3 scene) const { return localToWorldDouble(scene).toVector3(); }
    engine::Vector3D localToWorldDouble(engine::Vector3 scene) const;
    // Moves the origin to the main camera. Frame thread.
    void resetOrigin();
    static WorldObjectStreamer* getInstance();

    // ---- streaming ----
    // Loads at once every waiting record within the radius of the scene point, and the terrain there.
    void loadObjectsAround(engine::Vector3 scenePoint);
    // The two frame-thread steps the loop posts: the store's streamIn / streamOut.
    void loadPreObject(const RecordPtr& record);
    void unloadObject(WorldObject* object);
    // One pass of the loop: posts the unloading and loading decisions for the current centre.
    void streamPass();

    float loadDistance() const;
    engine::Vector3D streamCentre() const;
    // Stops and joins the loop (scene unload, destruction); frame thread.
    void stopLoop();

    void awake() override;
    void start() override;
    void onEnable() override { workerEnabled_ = true; }
    // Holds the loop: returns once a pass under way has ended, and no pass runs until enabled again.
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    struct Origin {
        mutable std::mutex lock;
        engine::Vector3D offset;
    };
    void streamLoop(engine::WorkerThread::Context& context);
    void setOffset(engine::Vector3D offset);

    std::shared_ptr<Origin> origin_;

    mutable std::mutex stateLock_;
    float loadDistance_ = 0.0f;
    engine::Vector3D streamCentre_;
    // The open map's streaming state, taken from the store on the frame thread for the loop.
    std::shared_ptr<StreamedRecords> records_;

    engine::Vector3 lastSyncPosition_{999999.0f, 999999.0f, 999999.0f};
    std::unique_ptr<engine::WorkerThread> loop_;
    // Held by the loop for a whole pass, so that disabling can wait for the pass under way.
    std::mutex passLock_;
    std::atomic<bool> workerEnabled_{false};
    std::atomic<bool> isDestroyed_{false};
    bool providerInstalled_ = false;
};
