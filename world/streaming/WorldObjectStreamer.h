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
// Streaming: records wait in 25 m tiles. A background loop (about every 16 ms) posts the loading of
// every waiting record within the streaming radius D of the camera and the unloading of every loaded
// instance beyond D / 0.9 (horizontal distances; heights never count) to the frame thread, which
// instantiates through the map store (the block worker fills the instance) or gives the instance back
// to its record. A record is waiting in a tile, on its way, or instantiated (tracked, or untracked
// when important).
class WorldObjectStreamer : public engine::Cloneable<WorldObjectStreamer>, public engine::SingleInstance<WorldObjectStreamer> {
public:
    WorldObjectStreamer();
    WorldObjectStreamer(const WorldObjectStreamer& other);
    ~WorldObjectStreamer() override;
    const char* typeName() const override { return "WorldObjectStreamer"; }

    float tileSize = 25.0f;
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
    engine::Vector2Int tileOf(engine::Vector3 map) const;
    void addPreObject(const RecordPtr& record);
    // Removes the record's first occurrence from its tile.
    void removePreObject(const RecordPtr& record);
    // Tracks the instance for unloading and makes it a child of the streamer (keeping its world pose).
    void registerLoaded(WorldObject* object);
    // Stops tracking it (before it is destroyed).
    void forgetLoaded(WorldObject* object);
    // Loads at once every waiting record within the radius of the scene point, and the terrain there.
    void loadObjectsAround(engine::Vector3 scenePoint);
    // The two frame-thread steps the loop posts.
    void loadPreObject(const RecordPtr& record);
    void unloadObject(WorldObject* object);
    // One pass of the loop: posts the unloading and loading decisions for the current centre.
    void streamPass();

    float loadDistance() const;
    engine::Vector3D streamCentre() const;
    // Records waiting in tiles, and instances tracked (tests and diagnostics).
    std::size_t waitingCount() const;
    std::size_t trackedCount() const;
    bool isWaiting(const RecordPtr& record) const;

    // Off while the map builder prepares the scene: nothing streams in or out then. Switching off
    // waits for a pass that is visiting the tiles, so no record filed after it is taken.
    void setStreaming(bool on);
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
    struct Tracked {
        engine::Ref<WorldObject> object;
        std::shared_ptr<WorldObjectState> state;
    };
    void streamLoop(engine::WorkerThread::Context& context);
    void forTilesAround(engine::Vector2Int tile, int radius, const std::function<void(std::vector<RecordPtr>&)>& visit);
    void setOffset(engine::Vector3D offset);

    std::shared_ptr<Origin> origin_;

    mutable std::mutex stateLock_;
    float loadDistance_ = 0.0f;
    engine::Vector3D streamCentre_;

    mutable std::recursive_mutex tileLock_;
    std::unordered_map<engine::Vector2Int, std::vector<RecordPtr>> tiles_;

    mutable std::mutex loadedLock_;
    std::vector<Tracked> loadedList_;

    engine::Vector3 lastSyncPosition_{999999.0f, 999999.0f, 999999.0f};
    std::unique_ptr<engine::WorkerThread> loop_;
    // Held by the loop for a whole pass, so that disabling can wait for the pass under way.
    std::mutex passLock_;
    std::atomic<bool> workerEnabled_{false};
    std::atomic<bool> isDestroyed_{false};
    // False while the map builder prepares the scene (nothing streams then).
    std::atomic<bool> playing_{true};
    bool providerInstalled_ = false;
};
