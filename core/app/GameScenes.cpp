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
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/PlatformScreens.h"
#include "environment/GameClock.h"
#include "environment/SleepMeter.h"
#include "ui/Localization.h"
#include "world/mapfile/MapCatalog.h"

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

}  // namespace

void registerGameScenes() {
    MapCatalog::installProfileServices();
    // The start-up flow (logo, profile list, map loading) builds on this scene as the screens arrive.
    engine::SceneManager::registerScene("Main", [](engine::Scene&) {
        makeCoreManagers();
        engine::GameObject::create("GameRoot");
        engine::GameObject::create("Startup")->addComponent<StartupFlow>();
        engine::Log::info("Main scene ready");
    });
}
