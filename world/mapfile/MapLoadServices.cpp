/*
 * Keeps one shared set of replaceable callbacks through which a load failure is shown and the menu
 * reached.
 */
#include "world/mapfile/MapLoadServices.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

MapLoadServices MapLoadServices::standIns() {
    MapLoadServices s;
    s.showLoadError = [](const std::string& message, std::function<void()> closed) {
        engine::Log::error("The map could not be loaded: ", message);
        if (closed) closed();
    };
    s.returnToMenu = [] {
        if (engine::SceneManager::isRegistered("Main")) engine::SceneManager::loadScene("Main");
    };
    return s;
}

MapLoadServices& MapLoadServices::get() {
    static MapLoadServices s = standIns();
    return s;
}

// Assigns into the same object, so references from get() stay valid; lastError is emptied along
// with the slots.
void MapLoadServices::reset() { get() = standIns(); }

void MapLoadServices::reportFailure(const std::string& failure) {
    lastError = failure;
    showLoadError(failure, [] { MapLoadServices::get().returnToMenu(); });
}
