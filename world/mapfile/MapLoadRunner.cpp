/*
 * Steps the store's loading routine once per frame and gathers a failure from a missing store, an
 * exception or the store itself into one text, reported at the end.
 */
#include "world/mapfile/MapLoadRunner.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "world/mapfile/MapLoadHost.h"
#include "world/mapfile/WorldMapStore.h"

void MapLoadRunner::start() { startCoroutine(run()); }

engine::Coroutine MapLoadRunner::run() {
    engine::Ref<WorldMapStore> store(WorldMapStore::instance);
    MapLoadFailure::lastError().clear();
    std::string failure;
    if (!store) {
        failure = "No map store in this scene";
    } else {
        auto routine = store->openMapProgress();
        for (;;) {
            bool more = false;
            try {
                more = routine.next();
            } catch (const std::exception& e) {
                failure = e.what();
            }
            // An exception leaves `more` false, so the loop ends here with the failure set.
            if (!more) break;
            currentText = routine.value();
            engine::Log::info(currentText);
            co_await engine::nextFrame();
            // The store may have been destroyed during the frame; the run then ends without a
            // report and `done` stays false.
            if (!store) co_return;
        }
        if (failure.empty()) failure = store->loadFailure();
    }
    done = true;
    if (failure.empty()) {
        engine::Log::info("Finish Load");
        co_return;
    }
    MapLoadFailure::report(failure);
}

MapLoadRunner* MapLoadRunner::begin() { return engine::GameObject::create("MapLoad")->addComponent<MapLoadRunner>(); }

