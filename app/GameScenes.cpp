#include "app/GameScenes.h"

#include "career/AdsManager.h"
#include "career/ContractManager.h"
#include "career/ContractPricing.h"
#include "career/ContractResultWindow.h"
#include "career/ExperienceLevels.h"
#include "career/GarageManager.h"
#include "career/RewardInfo.h"
#include "career/TransportCompany.h"
#include "ui/AdCountdownScreen.h"
#include "app/GameApp.h"
#include "app/GameHosts.h"
#include "ui/LoadingScreen.h"
#include "ui/ScreenshotAfterLoad.h"
#include "ui/StartupScreen.h"
#include "ui/ToastMessage.h"
#include "ui/services/RefuelDialog.h"
#include "ui/services/RouletteScreen.h"
#include "ui/services/TransportCompanySelectScreen.h"
#include "ui/services/WinchService.h"
#include "career/MoneyRegistry.h"
#include "core/input/InputManager.h"
#include "core/persistence/CloudSaveManager.h"
#include "core/persistence/GameSettings.h"
#include "core/persistence/ProfileManager.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "editor/EditorSelection.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/ui/PlatformScreens.h"
#include "environment/GameClock.h"
#include "environment/camera/GameCamera.h"
#include "environment/SleepMeter.h"
#include "roads/NavGraph.h"
#include "environment/gps/GpsNavigator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/core/Layers.h"
#include "ui/AnimatedOverlay.h"
#include "core/text/Localization.h"
#include "ui/MapListScreen.h"
#include "ui/map/MapScreen.h"
#include "ui/MenuNavigator.h"
#include "ui/MapLoadScreen.h"
#include "ui/MessageDialog.h"
#include "ui/PauseScreens.h"
#include "ui/TutorialManager.h"
#include "ui/hud/FatigueBlinkOverlay.h"
#include "ui/hud/HudIndicatorPanel.h"
#include "ui/ProfileListScreen.h"
#include "ui/ScreenTransition.h"
#include "ui/SequentialActionQueue.h"
#include "ui/TextInputDialog.h"
#include "vehicles/fleet/GaragePicker.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/MapLoadRunner.h"
#include "world/mapfile/MapLoadHost.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/streaming/WorldObjectStreamer.h"
#include "world/terrain/TerrainManager.h"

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
}

engine::GameObject* instantiateTemplate(const char* path) {
    engine::GameObject* tpl = engine::Resources::load<engine::GameObject>(path);
    if (!tpl) {
        engine::Log::error("Missing built-in template ", path);
        return nullptr;
    }
    return engine::instantiate(tpl);
}

namespace {

// Game time and fatigue run only while a map is played: they belong to the game scene and go with it.
void makeClock() {
    auto* o = engine::GameObject::create("GameClock");
    o->addComponent<GameClock>()->configure("Environment/GameClock");
    o->addComponent<SleepMeter>();
}

}  // namespace

std::vector<engine::CommandLineOption> gameCommandLineOptions() {
    return {
        {"--developer", "", "developer mode (screenshot series with P, menus hidden with U)"},
        {"--profiles", "", "show the profile list after the logo"},
        {"--editor", "", "open the world editor on the first map after the logo"},
        {"--no-tutorial", "", "no tutorial steps, even for a new player"},
        {"--lang", "CODE", "play in this language (en, pt)"},
        {"--screenshot", "FILE", "save a PNG of the screen once the map has loaded, then quit (needs a window)"},
        {"--time", "HOUR", "with --screenshot: the clock hour to show (0 to 24)"},
        {"--weather", "NAME", "with --screenshot: the weather type to show (as in Environment/Weather)"},
        {"--window", "WxH", "with --screenshot: the window's size in pixels for the picture (800x600, 1920x1080)"},
        {"--in-vehicle", "", "with --screenshot: the player sits in the first vehicle before the picture"},
        {"--open-map", "", "with --screenshot: the map screen is open in the picture"},
        {"--open-workshop", "", "with --screenshot: the workshop is open in the picture"},
        {"--open-editor", "", "with --screenshot: the picture is of the world editor on the current map"},
        {"--headlights", "", "with --screenshot: the first vehicle's low beams are on for the picture"},
        {"--at", "X,Z,YAW", "with --screenshot: the first vehicle, the player in it, stands at that map point facing YAW"},
        {"--measure-fps", "N", "with --screenshot: time N frames (no frame-rate cap) before the picture and print the frames per second"},
    };
}

namespace {

// The application object and the screens that outlive every scene; made once. The game's own
// command-line switches: --developer, --profiles (profile list after the logo), --no-tutorial,
// --lang CODE.
void makeApplication() {
    if (GameApp::instance) return;
    auto* o = engine::GameObject::create("GameApp");
    o->setActive(false);  // switches first: the application reads them when it wakes
    auto* app = o->addComponent<GameApp>();
    if (auto* a = engine::Application::instance()) {
        const auto& extra = a->options().extra;
        for (size_t i = 0; i < extra.size(); ++i) {
            if (extra[i] == "--developer") app->hack = true;
            else if (extra[i] == "--profiles") app->showProfiles = true;
            else if (extra[i] == "--editor") app->openEditor = true;
            else if (extra[i] == "--no-tutorial") app->disableTutorial = true;
            else if (extra[i] == "--lang" && i + 1 < extra.size()) app->forceLang = extra[++i];
        }
    }
    o->addComponent<SequentialActionQueue>();
    o->setActive(true);
    for (const char* path : {LoadingScreen::templatePath, MapLoadScreen::templatePath, ProfileListScreen::templatePath,
                             MapListScreen::templatePath, MessageDialog::templatePath, TextInputDialog::templatePath,
                             AnimatedOverlay::templatePath, ToastMessage::templatePath, ScreenTransition::templatePath,
                             AdCountdownScreen::templatePath})
        if (engine::GameObject* screen = instantiateTemplate(path)) engine::dontDestroyOnLoad(screen);
}

}  // namespace

namespace {
// The map's colours are its own, by day and by night: unlit. Its textures have no depth, so what
// lies on top is drawn later: the roads (queue 2000), then the route lines (2100), then the markers
// and route stops (2200).
std::shared_ptr<engine::Material> mapMaterial(engine::Color colour, int queue) {
    auto m = engine::Material::create("Unlit/Color");
    m->setColor(colour);
    m->setRenderQueue(queue);
    return m;
}

// The GPS: its route line and the template of its three markers, drawn by the top-down map and GPS
// views (layers "GPS" and "Map"). At the scene origin, so that its local frame is the map's.
void makeGps() {
    const int gpsLayer = engine::LayerMask::nameToLayer("GPS");
    const int mapLayer = engine::LayerMask::nameToLayer("Map");
    engine::GameObject* o = engine::GameObject::create("GPS");
    o->setActive(false);
    auto* gps = o->addComponent<GpsNavigator>();
    gps->material = mapMaterial(engine::Color(0.55f, 0.57f, 0.6f, 1.0f), 2000);

    engine::GameObject* lineObject = engine::GameObject::create("GPSRoute", o->transform());
    lineObject->setLayer(gpsLayer);
    auto* line = lineObject->addComponent<engine::LineRenderer>();
    line->setSharedMaterial(mapMaterial(engine::Color(0.2f, 0.6f, 1.0f, 1.0f), 2100));
    line->startWidth = line->endWidth = 6.0f;
    line->setEnabled(false);
    gps->lines = line;

    engine::GameObject* marker = engine::GameObject::create("GPSMarker", o->transform());
    marker->setActive(false);
    auto* icon = marker->addComponent<MapMarkerIcon>();
    // Each look is drawn on the map (layer "Map") and, as a smaller child copy, in the closer GPS
    // view (layer "GPS"); sized to read at each view's scale.
    std::vector<engine::GameObject*> gpsCopies;
    auto view = [&](const char* name, engine::Color colour, engine::Vector3 scale) {
        auto material = mapMaterial(colour, 2200);
        engine::GameObject* g = engine::Primitives::createChild(marker->transform(), engine::PrimitiveType::Cylinder, name,
                                                                 material, {}, scale);
        gpsCopies.push_back(engine::Primitives::createChild(g->transform(), engine::PrimitiveType::Cylinder,
                                                            std::string(name) + "Gps", material, {}, {0.6f, 1, 0.6f}));
        return g;
    };
    icon->playerView = view("Player", engine::Color(0.1f, 0.8f, 0.2f, 1.0f), {12, 0.2f, 12});
    icon->vehicleView = view("Vehicle", engine::Color(1.0f, 0.8f, 0.1f, 1.0f), {16, 0.2f, 16});
    icon->arrowView = view("Arrow", engine::Color(1.0f, 0.3f, 0.1f, 1.0f), {14, 0.2f, 26});
    marker->setLayerRecursively(mapLayer);
    for (engine::GameObject* copy : gpsCopies) copy->setLayer(gpsLayer);
    gps->importantPointBase = icon;
    o->setActive(true);
}
}  // namespace

// The world of a map: its store, terrain, object streamer and main graphs, and a camera to stream
// around until the player and its camera rigs (or the editor's camera) take over. The map itself
// comes with the map-load step that follows the scene load.
void makeWorld(bool editor) {
    engine::GameObject* root = engine::GameObject::create("World");
    root->setActive(false);  // configured before anything wakes: the store opens the map by this flag
    root->addComponent<EditorSelection>()->isEditor = editor;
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
    makeGps();

    // The game camera that every rig moves; it waits above the origin until the player's rig takes it.
    if (GameCamera* cam = GameCamera::getGameCamera()) cam->transform()->setPosition({0.0f, 2.0f, 0.0f});
}

namespace {

// The owned vehicles and the garage picker; made with the first played map and kept across scene
// loads. The fleet brings its sets out once the map has loaded.
void makeFleet() {
    if (VehicleFleet::instance) return;
    auto* o = engine::GameObject::create("VehicleFleet");
    o->setActive(false);  // the catalogue first: the fleet prints its price tables when it wakes
    o->addComponent<VehicleFleet>()->configure(VehicleFleet::configPath);
    o->addComponent<GaragePicker>();
    o->setActive(true);
    engine::dontDestroyOnLoad(o);
}

}  // namespace

namespace {

// The career of the played map: the contracts, the levels, the transport companies and the adverts.
// Configured before they wake: the levels log their table, the adverts start their client then.
void makeCareer() {
    auto* o = engine::GameObject::create("Career");
    o->setActive(false);
    o->addComponent<ContractManager>()->configure("Career/ContractManager");
    o->addComponent<ExperienceLevels>()->configure("Career/Experience");
    o->addComponent<TransportCompanyRegistry>()->configure("Career/TransportCompanies");
    o->addComponent<AdsManager>()->configure("Career/Ads");
    o->addComponent<GarageManager>()->configure("Career/Garage");
    o->addComponent<ItemCatalog>();
    o->addComponent<SocialMediaCatalog>()->configure("Career/SocialMedia");
    o->addComponent<WinchService>();
    o->setActive(true);
    // The service points' screens: the refuel dialog, the company choice, the roulette (the garage's
    // panel is the map's panel of the garage).
    for (const char* path : {RefuelDialog::templatePath, TransportCompanySelectScreen::templatePath, RouletteScreen::templatePath})
        instantiateTemplate(path);
}

}  // namespace

namespace {

// The head-up display over the played map, its pause menu among the navigator's menus (so it comes
// after them), its eyelids fed by the fatigue model, and the tutorial.
void makeHud() {
    engine::GameObject* hud = instantiateTemplate(HudIndicatorPanel::templatePath);
    if (hud && MenuNavigator::instance)
        if (auto* pause = hud->getComponentInChildren<PauseMenu>(true)) MenuNavigator::instance->addMenu(pause->gameObject());
    if (hud)
        if (auto* eyes = hud->getComponentInChildren<FatigueBlinkOverlay>(true); eyes && SleepMeter::instance) {
            engine::Ref<FatigueBlinkOverlay> ref(eyes);
            SleepMeter::instance->fatigueOverlay = [ref](float level) {
                if (FatigueBlinkOverlay* e = ref.get()) e->setFatigueLevel(level);
            };
        }
    instantiateTemplate(TutorialManager::templatePath);
}

}  // namespace

void registerGameScenes() {
    // The first scene: the managers, the application and its screens, then the logo, which starts
    // the game through the loading screen.
    engine::SceneManager::registerScene("Main", [](engine::Scene&) {
        installGameHosts();
        makeCoreManagers();
        makeApplication();
        engine::GameObject::create("GameRoot");
        instantiateTemplate(StartupScreen::templatePath);
        engine::Log::info("Main scene ready");
    });
    // The played map; the map-load step (ProfileHost::showMapLoad) fills it.
    engine::SceneManager::registerScene("Game", [](engine::Scene&) {
        installGameHosts();
        makeCoreManagers();
        makeClock();
        instantiateTemplate("Environment/World");  // sun, moon, sky, weather, rain, light pools, quality
        // The traffic hub, the car spawner and the pedestrians; made before the world so that at
        // the scene's end the hub joins its loops before the graphs they read go.
        instantiateTemplate("AI/Traffic");
        makeWorld(false);
        makeFleet();
        makeCareer();
        // The in-game menus: the main menu with quit and the options, the controls menu, the garage's
        // selection screen, and the on-screen controls that follow seat and feet.
        instantiateTemplate(MenuNavigator::templatePath);
        makeHud();
        // The map screen with its camera and route lines, and the window of an ended contract.
        instantiateTemplate("Environment/MapViews");
        instantiateTemplate(MapScreen::templatePath);
        instantiateTemplate(ContractResultWindow::templatePath);
        ScreenshotAfterLoad::installFromCommandLine();
        engine::Log::info("Game scene ready");
    });
    engine::SceneManager::registerScene("Editor", buildEditorScene);
}
