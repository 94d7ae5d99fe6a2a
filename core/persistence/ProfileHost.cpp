/*
 * Stands in for the game's screens: map list and scene loading act directly, notices go to the
 * log.
 */
#include "core/persistence/ProfileHost.h"

#include "core/persistence/ProfileManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

void ProfileHost::Null::showMapList() {
    if (ProfileManager* m = ProfileManager::instance) m->selectProfile(m->getCurrentProfile());
}

void ProfileHost::Null::loadScene(const std::string& scene, std::function<void()> completed) {
    if (!engine::SceneManager::isRegistered(scene)) {
        engine::Log::warning("Scene '", scene, "' is not in this build yet; staying in the current scene");
        // The callback is not run here, so a caller must not count on it; ProfileManager::loadGame
        // then never reaches showMapLoad.
        return;
    }
    auto op = engine::SceneManager::loadSceneAsync(scene);
    if (op && completed) op->completed.addListener([completed] { completed(); });
}

void ProfileHost::Null::showToast(const std::string& text, float) { engine::Log::info(text); }

void ProfileHost::Null::showMapLoad() { engine::Log::info("No map store yet: the game scene stays empty"); }
