#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/persistence/EditorPreObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

class WorldObject;
struct WorldObjectState;

// Where each placed object of the open map stands for streaming. A record is in one of three places:
// waiting in a 25 m tile (no instance), on its way (taken by a streaming decision that the frame
// thread has not handled yet), or instantiated, when it is tracked here for unloading (unless it is
// important). The map store owns this and files records and instances in it; the object streamer's
// loop reads it, takes what it decides to load or unload and posts those decisions to the frame
// thread, which hands them back to the store. Shared, so that the loop may finish a pass after the
// store has gone.
//
// Any thread. Two locks, never held together: the tiles and the tracked list. The callbacks of the
// two take functions run under their lock and must not call back into this object.
class StreamedRecords {
public:
    // Edge of a streaming tile, metres.
    float tileSize = 25.0f;

    engine::Vector2Int tileOf(engine::Vector3 map) const;

    // ---- waiting records ----
    void addWaiting(const RecordPtr& record);
    // The same for a run of records, in order, under one taking of the lock; the run's pointers are
    // moved in (a map's loading hands over 100 000 of them).
    void addWaiting(std::span<RecordPtr> records);
    // Removes the record's first occurrence from its tile.
    void removeWaiting(const RecordPtr& record);
    bool isWaiting(const RecordPtr& record) const;
    std::size_t waitingCount() const;
    // Offers each record waiting in the tiles within `radius` tiles of `centre` (in filing order
    // within a tile) to `take`; the ones it takes leave their tile. Nothing is offered while closed.
    void takeWaiting(engine::Vector2Int centre, int radius, const std::function<bool(const RecordPtr&)>& take);

    // ---- tracked instances ----
    void track(WorldObject* instance);
    // Stops tracking it (before it is destroyed); drops destroyed ones too.
    void forget(WorldObject* instance);
    std::size_t trackedCount() const;
    // Offers each tracked instance whose data is read, with its map position, to `take`; the ones
    // it takes are no longer tracked. Destroyed ones are dropped. Nothing is offered while closed.
    void takeTracked(const std::function<bool(const engine::Ref<WorldObject>&, engine::Vector3 mapPosition)>& take);

    // Closed while the map builder prepares the scene: nothing streams in or out then. Closing waits
    // for a take of waiting records under way, so no record filed after it is taken.
    void setOpen(bool open);
    bool isOpen() const;

private:
    struct Tracked {
        engine::Ref<WorldObject> object;
        std::shared_ptr<WorldObjectState> state;
    };

    mutable std::mutex tileLock_;
    std::unordered_map<engine::Vector2Int, std::vector<RecordPtr>> tiles_;
    bool open_ = true;

    mutable std::mutex trackedLock_;
    std::vector<Tracked> tracked_;
};
