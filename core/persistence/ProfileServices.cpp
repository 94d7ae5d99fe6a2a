#include "core/persistence/ProfileServices.h"

#include "core/persistence/ProfileManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

ProfileServices ProfileServices::standIns() {
    ProfileServices s;
    s.currentMapUid = [] { return std::string(builtInMapUid); };
    s.firstMapUid = [] { return std::string(builtInMapUid); };
    s.mapCount = [] { return 1; };
    s.currentMapName = [] { return std::string(builtInMapUid); };
    // With one map, making the first map current changes nothing: the profile is selected again.
    s.showMapList = [] {
        if (ProfileManager* m = ProfileManager::instance) m->selectProfile(m->getCurrentProfile());
    };
    // For an unregistered scene, or when the load yields no operation, `completed` does not run,
    // so callers cannot count on it.
    s.loadScene = [](const std::string& scene, std::function<void()> completed) {
        if (!engine::SceneManager::isRegistered(scene)) {
            engine::Log::warning("Scene '", scene, "' is not in this build yet; staying in the current scene");
            return;
        }
        auto op = engine::SceneManager::loadSceneAsync(scene);
        if (op && completed) op->completed.addListener([completed] { completed(); });
    };
    s.showMapLoad = [] { engine::Log::info("No map store yet: the game scene stays empty"); };
    s.askYesNo = [](const std::string&, std::function<void()> yes, std::function<void()>) {
        if (yes) yes();
    };
    s.playSaveIndicator = [] {};
    s.uploadToCloud = [] {};
    s.loadFinal = [] { return false; };
    return s;
}

ProfileServices& ProfileServices::get() {
    static ProfileServices s = standIns();
    return s;
}

void ProfileServices::reset() { get() = standIns(); }
