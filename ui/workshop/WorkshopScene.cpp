#include "ui/workshop/WorkshopScene.h"

#include "environment/sky/CelestialLight.h"
#include "environment/weather/WeatherController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "core/runtime/HostRegistry.h"
#include "ui/workshop/ModShopHost.h"
#include "world/streaming/WorldObjectStreamer.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;

WorkshopScene* WorkshopScene::getInstance() {
    if (instance) return instance;
    const GameObject* tpl = Resources::load<GameObject>(templatePath);
    if (!tpl) return nullptr;
    GameObject* stage = instantiate(tpl);
    stage->setActive(true);
    // The template's component wakes with the copy; a stage without one is not a workshop.
    if (!instance) {
        Log::error("Workshop stage without its component: ", templatePath);
        destroy(stage);
    }
    return instance;
}

void WorkshopScene::setWorldShown(bool shown) {
    if (!shown) {
        // Switching the objects off also pauses the streaming loop and the terrain worker.
        if (WorldObjectStreamer::instance) streamerObject_ = WorldObjectStreamer::instance->gameObject();
        if (TerrainManager::instance) terrainObject_ = TerrainManager::instance->gameObject();
    }
    if (GameObject* g = streamerObject_.get()) g->setActive(shown);
    if (GameObject* g = terrainObject_.get()) g->setActive(shown);
    // The stage has its own light: the sun, the moon and the weather rest while it is shown.
    for (CelestialLight* l : {CelestialLight::sun, CelestialLight::moon})
        if (l) l->active = shown;
    if (WeatherController* w = WeatherController::instance) w->active = shown;
    host<ModShopHost>().showWorld(shown);
}

void WorkshopScene::show() {
    setWorldShown(false);
    gameObject()->setActive(true);
    shown_ = true;
}

void WorkshopScene::hide() {
    setWorldShown(true);
    gameObject()->setActive(false);
    shown_ = false;
}
