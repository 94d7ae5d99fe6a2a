#include "core/app/GameScenes.h"

#include "career/ContractPricing.h"
#include "career/MoneyRegistry.h"
#include "core/input/InputManager.h"
#include "core/persistence/CloudSaveManager.h"
#include "core/persistence/GameSettings.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileServices.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "editor/EditorSelection.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/PlatformScreens.h"
#include "environment/GameClock.h"
#include "environment/SleepMeter.h"
#include "roads/NavGraph.h"
#include "ui/Localization.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/MapLoadRunner.h"
#include "world/mapfile/MapLoadServices.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/streaming/WorldObjectStreamer.h"
#include "world/terrain/TerrainManager.h"

namespace {

// Stands in for the start-up screen until the screens exist: takes the current profile, empties it
// when its tutorial was left unfinished, and shows the map list, which selects it and starts the game.
class StartupFlow : public engine::Cloneable<StartupFlow> {
public:
    void start() override {
        engine::Log::info(Localization::format(Localization::translate("version_info"), engine::Application::version()));
        ProfileManager* manager = ProfileManager::instance;
        if (!manager) return;
        auto profile = manager->getCurrentProfile();
        if (profile->getInt("Tutorial", 0) > 0) profile->clearAll();
        // Back from a map that did not load: the menu waits for the player instead of trying again.
        if (!MapLoadServices::get().lastError.empty()) {
            engine::Log::warning("Staying in the menu: ", MapLoadServices::get().lastError);
            return;
        }
        ProfileServices::get().showMapList();
    }
};

// The managers the whole game reaches through their instance; made once and kept across scene loads.
void makeCoreManagers() {
    engine::PlatformScreens::install();  // the advert screen and file dialog views
    if (!GameSettings::instance) {
        auto* o = engine::GameObject::create("GameSettings");
        o->addComponent<GameSettings>();
        o->addComponent<MainThreadDispatcher>();
        engine::dontDestroyOnLoad(o);
    }
    if (!TimeSlicedUpdater::instance) {
        auto* o = engine::GameObject::create("TimeSlicedUpdater");
        o->addComponent<TimeSlicedUpdater>();
        engine::dontDestroyOnLoad(o);
    }
    if (!InputManager::instance) {
        auto* o = engine::GameObject::create("InputManager");
        InputManager::configureStandard(*o->addComponent<InputManager>());
        engine::dontDestroyOnLoad(o);
    }
    if (!ProfileManager::instance) {
        auto* o = engine::GameObject::create("ProfileManager");
        o->addComponent<ProfileManager>();
        o->addComponent<CloudSaveManager>();
        engine::dontDestroyOnLoad(o);
    }
    if (!ContractPricing::instance) {
        auto* o = engine::GameObject::create("Economy");
        o->setActive(false);  // configured before it wakes: the pricing logs its table then
        o->addComponent<ContractPricing>()->configure("Career/ContractPricing");
        o->addComponent<MoneyRegistry>()->configure("Career/Currencies");
        o->setActive(true);
        engine::dontDestroyOnLoad(o);
    }
    if (!GameClock::instance) {
        auto* o = engine::GameObject::create("GameClock");
        o->addComponent<GameClock>()->configure("Environment/GameClock");
        o->addComponent<SleepMeter>();
        engine::dontDestroyOnLoad(o);
    }
}

// The world of a played map: its store, terrain, object streamer and main graphs, and a camera to
// stream around until the player and its camera rigs take over. The map itself comes with the
// map-load step that follows the scene load.
void makeWorld() {
    engine::GameObject* root = engine::GameObject::create("World");
    root->setActive(false);  // configured before anything wakes
    root->addComponent<EditorSelection>()->isEditor = false;
    root->addComponent<WorldMapStore>();
    root->setActive(true);

    engine::GameObject::create("Terrain")->addComponent<TerrainManager>();
    engine::GameObject::create("WorldObjects")->addComponent<WorldObjectStreamer>();

    engine::GameObject* graphs = engine::GameObject::create("Graphs");
    graphs->setActive(false);
    const std::pair<NavGraphKind, const char*> kinds[] = {
        {NavGraphKind::Road, "Road"}, {NavGraphKind::Human, "Human"}, {NavGraphKind::GPS, "GPS"}};
    for (auto [kind, name] : kinds) {
        auto* g = engine::GameObject::create(std::string(name) + "Graph", graphs->transform())->addComponent<NavGraph>();
        g->type = kind;
        g->isMain = true;
        g->fileSrc = name;
    }
    graphs->setActive(true);

    engine::GameObject* cam = engine::GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    cam->transform()->setPosition({0.0f, 2.0f, 0.0f});
}

}  // namespace

void registerGameScenes() {
    MapCatalog::installProfileServices();
    MapLoadRunner::install();
    // The start-up flow (logo, profile list, map loading) builds on this scene as the screens arrive.
    engine::SceneManager::registerScene("Main", [](engine::Scene&) {
        makeCoreManagers();
        engine::GameObject::create("GameRoot");
        engine::GameObject::create("Startup")->addComponent<StartupFlow>();
        engine::Log::info("Main scene ready");
    });
    // The played map; the map-load step (ProfileServices::showMapLoad) fills it.
    engine::SceneManager::registerScene("Game", [](engine::Scene&) {
        makeCoreManagers();
        makeWorld();
        engine::Log::info("Game scene ready");
    });
}
