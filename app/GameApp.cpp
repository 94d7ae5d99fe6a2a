/*
 * Sets up the running application and serves its global requests. Waking claims the single
 * instance and sets shader level, frame rate and language; starting then applies the stored
 * quality settings and reports an unwritable data folder. Spawning, sounds and quitting are passed
 * on to the engine and its helpers. While `hack` is on, each update watches two developer keys,
 * one of which starts a coroutine that photographs the game in several resolutions. That coroutine
 * changes texture filtering, screen size and `hack` itself, and restores them only at its end.
 */
#include "app/GameApp.h"


#include "ui/MenuNavigator.h"
#include "environment/quality/QualityManager.h"
#include "core/persistence/GameSettings.h"
#include "core/runtime/SoundSpawn.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "core/text/Localization.h"
#include "ui/MapLoadScreen.h"
#include "ui/MessageDialog.h"

using engine::GameObject;
using engine::Log;

GameApp* GameApp::getInstanceOrFind() {
    // Searches only while a runtime exists, and includes inactive objects. A hit is stored, so the
    // instance can be known before its awake has run; the result may still be null.
    if (!instance && engine::Runtime::currentOrNull()) instance = engine::findObjectOfType<GameApp>(true);
    return instance;
}

GameObject* GameApp::spawnResource(const std::string& path, engine::Vector3 position, engine::Quaternion rotation) {
    GameObject* tpl = engine::Resources::load<GameObject>(path);
    if (!tpl) {
        Log::error("No resource '", path, "' to spawn");
        return nullptr;
    }
    return engine::instantiate(tpl, position, rotation);
}

engine::AudioSource* GameApp::playSound(const std::string& name, engine::Vector3 position) {
    return SoundSpawn::play(name, position);
}

// Returns before the question is answered. The yes callback captures nothing, so it does not
// depend on this object still being alive by then.
void GameApp::quit() {
    if (!MessageDialog::instance) {
        Log::warning("No message dialog to ask before quitting: quitting");
        engine::Application::quit();
        return;
    }
    MessageDialog::instance->askYesNo(
        Localization::translate("ask_quit"),
        [] {
            Log::info("Quit");
            engine::Application::quit();
        },
        nullptr);
}

// ---- settings ----

void GameApp::applyQualitySettings(TypedTextStore& settings) {
    // A setting that was never stored reads as 0.
    QualityManager::applyAntiAliasing(settings.getInt("AA", 0));
    QualityManager::applyShadows(settings.getInt("Shadows", 0));
}

void GameApp::awake() {
    if (instance && instance != this) Log::warning("A second GameApp took over as the instance");
    // The newest object wins. When the older one is destroyed later, onDestroy sees that it is not
    // the instance and leaves the newer one in place.
    instance = this;
    engine::dontDestroyOnLoad(gameObject());
    engine::Shader::setGlobalMaximumLOD(lowShaderLOD ? 100 : 400);
    engine::Application::setTargetFrameRate(60);
    if (!forceLang.empty()) {
        // Forcing is enough while no language has been chosen; one already chosen that differs is
        // switched as well.
        Localization::setForcedLanguage(forceLang);
        // Texts asked for before the application woke used the system's language.
        if (!Localization::currentLanguage().empty() && Localization::currentLanguage() != forceLang)
            Localization::setLanguage(forceLang);
    }
}

void GameApp::start() {
    if (GameSettings::instance) applyQualitySettings(*GameSettings::instance);
    // Told once; the game plays on without saving (a headless run does not get this far).
    if (engine::Application::instance() && !engine::Application::dataFolderProblem().empty() && MessageDialog::instance)
        MessageDialog::instance->showOk(
            Localization::format(Localization::translate("data_folder_unwritable"), engine::Paths::persistentDataPath().string()),
            nullptr);
    Log::info("Language: ", Localization::chooseLanguage(), ", shader level ", engine::Shader::globalMaximumLOD(),
              ", ", engine::Application::targetFrameRate(), " frames per second");
}

void GameApp::onApplicationQuit() {
    // A headless run that stops on its frame budget before the map is in says so: otherwise a short
    // --frames run looks like a game that loaded and played.
    engine::Application* app = engine::Application::instance();
    if (!app || !engine::Application::isHeadless() || MapLoadScreen::mapLoadedThisRun) return;
    Log::warning("The run ended before the map finished loading (after ", engine::Time::frameCount(),
                 " frames); give it more with --frames N");
}

void GameApp::update() {
    // Guards both keys, so they are dead in normal play and also during a screenshot series, which
    // turns the flag off.
    if (!hack) return;
    if (engine::Input::getKeyDown(engine::KeyCode::P)) screenshotSeries();
    if (engine::Input::getKeyDown(engine::KeyCode::U) && MenuNavigator::instance) {
        // Toggles the object's own active flag, so a second press of U brings the menus back even
        // if a parent is inactive.
        GameObject* menus = MenuNavigator::instance->gameObject();
        menus->setActive(!menus->activeSelf());
    }
}

void GameApp::onDestroy() {
    // Cleared, unlike the one application of a game run: tests make and end several.
    if (instance != this) return;
    instance = nullptr;
}

// ---- screenshots ----

const std::vector<std::pair<int, int>>& GameApp::screenshotResolutions() {
    static const std::vector<std::pair<int, int>> list = {{1920, 1080}, {1280, 800}, {1920, 1200},
                                                          {2208, 1242}, {2688, 1242}, {2732, 2048}};
    return list;
}

namespace {
std::filesystem::path screenshotPath(int series, int w, int h) {
    return engine::Paths::persistentDataPath() / "Screens" /
           Log::concat("Screen_", series, "_", w, "x", h, ".png");
}
}  // namespace

// Only the first resolution is probed, so a series counts as taken once its 1920x1080 picture
// exists. With series 0 and 1 on disk the result is 2; a deleted series in between is reused.
int GameApp::nextScreenshotSeries() {
    auto [w, h] = screenshotResolutions().front();
    int s = 0;
    while (engine::FileSystem::exists(screenshotPath(s, w, h))) ++s;
    return s;
}

void GameApp::screenshotSeries() {
    if (screenshotsRunning_) return;
    startCoroutine(screenshotRoutine());
}

engine::Coroutine GameApp::screenshotRoutine() {
    screenshotsRunning_ = true;
    const int width = engine::Screen::width(), height = engine::Screen::height();
    // Holds the texture by shared pointer, so it stays alive until its filtering is restored, even
    // if the list of important textures changes during the waits.
    struct Filtering {
        std::shared_ptr<engine::Texture> texture;
        engine::FilterMode mode;
        int aniso;
    };
    std::vector<Filtering> kept;
    for (auto& t : importantTextures) {
        if (!t) continue;
        kept.push_back({t, t->filterMode(), t->anisoLevel()});
        t->setFilterMode(engine::FilterMode::Trilinear);
        t->setAnisoLevel(16);
    }
    hack = false;  // no developer overlays in the pictures
    co_await engine::nextFrame();
    GameObject* quality = qualityManager.get();
    if (quality) quality->setActive(false);

    // Fixed once before the loop: asking again after the first picture would give the following
    // ones a new number.
    const int series = nextScreenshotSeries();
    engine::FileSystem::createDirectories(engine::Paths::persistentDataPath() / "Screens");
    for (auto [w, h] : screenshotResolutions()) {
        // Wider pictures are rendered at half size and captured at double scale: 2208x1242 sets
        // the screen to 1104x621 with k = 2. Both sides of the listed wide sizes are even, so the
        // halving loses no pixel.
        int k = w <= 1920 ? 1 : 2;
        engine::Screen::setResolution(w / k, h / k, true);
        // The waits on both sides of the capture let the new size get a frame before the picture,
        // and keep the next size change out of the capture's frame.
        co_await engine::endOfFrame();
        engine::ScreenCapture::captureScreenshot(screenshotPath(series, w, h), k);
        co_await engine::nextFrame();
    }

    // Fetched again because the object may have gone during the waits above.
    if ((quality = qualityManager.get())) quality->setActive(true);
    for (auto& f : kept) {
        f.texture->setFilterMode(f.mode);
        f.texture->setAnisoLevel(f.aniso);
    }
    engine::Screen::setResolution(width, height, true);
    hack = true;
    screenshotsRunning_ = false;
    Log::info("Screenshot series ", series, " taken");
}
