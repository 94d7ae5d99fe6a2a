#include "world/streaming/WorldThreads.h"

#include "engine/core/GameObject.h"
#include "world/gps/GpsMapBlocks.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/streaming/WorldObjectStreamer.h"

void WorldThreads::sceneUnloading(engine::Scene& scene) {
    // The GPS block tasks first: they read the store and may wait for graph cells that the store's
    // block worker fills.
    if (auto* store = WorldMapStore::instance; store && store->gameObject()->scene() == &scene)
        if (auto blocks = GpsMapBlocks::current()) blocks->stopTasks();
    if (WorldMapStore* store = WorldMapStore::instance; store && store->gameObject()->scene() == &scene) store->stopWorker();
    if (WorldObjectStreamer* s = WorldObjectStreamer::instance; s && s->gameObject()->scene() == &scene) s->stopLoop();
}
