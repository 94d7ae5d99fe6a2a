/*
 * Takes a failed map load from its recorded message to the menu, with the return passed to the
 * host as the `closed` callback.
 */
#include "world/mapfile/MapLoadHost.h"

#include "core/runtime/HostRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

void MapLoadHost::Null::showLoadError(const std::string& message, std::function<void()> closed) {
    engine::Log::error("The map could not be loaded: ", message);
    if (closed) closed();
}

void MapLoadHost::Null::returnToMenu() {
    if (engine::SceneManager::isRegistered("Main")) engine::SceneManager::loadScene("Main");
}

void MapLoadHost::Null::showToast(const std::string& text, float) { engine::Log::info("Toast: ", text); }

std::string& MapLoadFailure::lastError() {
    static std::string error;
    return error;
}

void MapLoadFailure::report(const std::string& failure) {
    lastError() = failure;
    // The host is looked up again on closing, so the one installed by then makes the return.
    host<MapLoadHost>().showLoadError(failure, [] { host<MapLoadHost>().returnToMenu(); });
}
