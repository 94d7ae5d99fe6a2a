#include "world/streaming/WorldThreads.h"

#include "engine/core/GameObject.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/streaming/WorldObjectStreamer.h"

void WorldThreads::sceneUnloading(engine::Scene& scene) {
    if (WorldMapStore* store = WorldMapStore::instance; store && store->gameObject()->scene() == &scene) store->stopWorker();
    if (WorldObjectStreamer* s = WorldObjectStreamer::instance; s && s->gameObject()->scene() == &scene) s->stopLoop();
}
