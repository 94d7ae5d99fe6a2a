#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class TypedTextStore;
namespace engine {
class AudioSource;
class GameObject;
class Texture;
}  // namespace engine

// The application's one persistent component: applies the frame rate, shader level, quality and
// language settings, carries the build-wide switches other parts read, spawns resources and sounds,
// asks before quitting, and in developer mode (`hack`) takes screenshot series (key P) and hides or
// shows every menu (key U).
class GameApp : public engine::Cloneable<GameApp> {
public:
    static inline GameApp* instance = nullptr;
    const char* typeName() const override { return "GameApp"; }

    // Switched to their sharpest filtering while a screenshot series runs.
    std::vector<std::shared_ptr<engine::Texture>> importantTextures;
    // Developer mode: test shortcuts across the game.
    bool hack = false;
    // The tutorial starts with no step.
    bool disableTutorial = false;
    // After the logo the profile list is shown instead of starting the game on the first map.
    bool showProfiles = false;
    // After the logo the world editor opens on the first map (--editor).
    bool openEditor = false;
    // Maps are prebuilt scenes named after the map instead of files loaded into "Game".
    bool loadFinal = false;
    // Caps the shader level at 100 instead of 400.
    bool lowShaderLOD = false;
    // A language code the texts use instead of the system's, when not empty.
    std::string forceLang;
    // The graphics-quality manager's object, switched off while a screenshot series changes the
    // resolution (none: nothing to switch).
    engine::Ref<engine::GameObject> qualityManager;

    // `instance`, or else the first GameApp of the loaded scenes (which then becomes `instance`).
    static GameApp* getInstanceOrFind();

    // A copy of the template resource at `path` at that pose; null (logged) when there is none.
    engine::GameObject* spawnResource(const std::string& path, engine::Vector3 position, engine::Quaternion rotation);
    // A copy of "Sounds/" + name at the position and its audio source (SoundSpawn: the template of
    // that path, else a one-shot source for the clip); null for an empty name. The sound's own
    // settings decide how long it lives.
    engine::AudioSource* playSound(const std::string& name, engine::Vector3 position);
    // Asks "ask_quit"; yes quits the application.
    void quit();
    // Pictures of the screen at the store's resolutions into "<data>/Screens/Screen_<s>_<w>x<h>.png".
    void screenshotSeries();
    bool screenshotsRunning() const { return screenshotsRunning_; }

    // The resolutions of a screenshot series, in order.
    static const std::vector<std::pair<int, int>>& screenshotResolutions();
    // The first series number whose first picture does not exist yet.
    static int nextScreenshotSeries();

    // Puts the stored anti-aliasing ("AA": 1 on) and shadow ("Shadows": 0 off to 3) settings into
    // the engine's quality settings.
    static void applyQualitySettings(TypedTextStore& settings);

    void awake() override;
    void start() override;
    void onApplicationQuit() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Coroutine screenshotRoutine();
    bool screenshotsRunning_ = false;
};
