// The sky, weather, rain and lamps in the real game on the built-in map.
#include <gtest/gtest.h>

#include "core/persistence/GameSettings.h"
#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "environment/rain/WindshieldRain.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "environment/GameClock.h"
#include "environment/lights/LightTextureProjector.h"
#include "environment/quality/QualityManager.h"
#include "environment/rain/RainController.h"
#include "environment/sky/CelestialLight.h"
#include "environment/sky/NightLightSwitch.h"
#include "environment/traffic/TrafficLight.h"
#include "environment/weather/WeatherController.h"
#include "tests/app/GameFixture.h"
#include "vehicles/unit/VehicleHost.h"

TEST(EnvironmentGameTest, SunWeatherRainAndLampsRunInTheGame) {
    test::Game game;
    ASSERT_TRUE(game.waitFor([&] { return game.playing(); })) << "the map loads and the player is in it";
    ASSERT_NE(CelestialLight::sun, nullptr);
    ASSERT_NE(CelestialLight::moon, nullptr);
    ASSERT_NE(WeatherController::instance, nullptr);
    ASSERT_NE(RainController::instance, nullptr);
    ASSERT_NE(QualityManager::instance, nullptr);
    ASSERT_NE(LightTextureProjector::instance, nullptr);
    EXPECT_TRUE(engine::RenderSettings::skybox());
    EXPECT_EQ(engine::RenderSettings::sun(), CelestialLight::sun->light());
    EXPECT_GE(WeatherController::instance->weaters.size(), 2u);

    // Midnight: the street lamps of the town come on (traffic lights' lamps switch by their phase).
    GameClock::instance->setTime(24.0);
    ASSERT_TRUE(game.waitFor([&] {
        for (auto* s : engine::findObjectsOfType<NightLightSwitch>())
            if (s->isOn() && !s->gameObject()->getComponentInParent<TrafficLight>(true)) return true;
        return false;
    }, 60.0)) << "a street lamp lit at night";
    // The sun and the lamps are time-sliced; the sun may take its turn after the lamp's.
    EXPECT_TRUE(game.waitFor([&] { return engine::Shader::getGlobalVector("_SunPos").y < -0.5f; }, 60.0))
        << "the sun is below the horizon: " << engine::Shader::getGlobalVector("_SunPos").y;

    // Rain: the roads get wet, for the wheels' spray too.
    ASSERT_TRUE(WeatherController::instance->setWeatherNow("Chuva"));
    game.w().step(2);
    EXPECT_GT(RainController::instance->factor, 0.75f);
    game.w().stepSeconds(3.0);
    float wet = host<VehicleHost>().roadWetness();
    EXPECT_GT(wet, 0.1f);
    EXPECT_FLOAT_EQ(wet, RainController::instance->getWetness());
    EXPECT_GT(engine::Shader::getGlobalFloat("weat"), 0.1f);
}

namespace {

// The light texture's value at a world position, read after rendering the projector's camera by hand
// (headless frames draw no cameras; the light pools' shader is one the CPU rasteriser draws).
float lightAt(engine::Vector3 p) {
    LightTextureProjector* projector = LightTextureProjector::instance;
    engine::Camera* cam = projector->projectorCamera();
    cam->render();
    const auto& rt = projector->lightTexture();
    engine::Texture2D img(rt->width(), rt->height(), engine::TextureFormat::RGBAFloat, false);
    engine::RenderTexture::setActive(rt.get());
    img.readPixels({0, 0, rt->width(), rt->height()}, 0, 0);
    engine::RenderTexture::setActive(nullptr);
    engine::Vector4 h = engine::Shader::getGlobalMatrix("_LightProjMatrix") * engine::Vector4(p, 1.0f);
    float u = h.x / h.w * 0.5f + 0.5f, v = h.y / h.w * 0.5f + 0.5f;
    if (u < 0 || v < 0 || u > 1 || v > 1) return -1.0f;
    engine::Color c = img.getPixel(int(u * float(rt->width() - 1)), int(v * float(rt->height() - 1)));
    return c.grayscale();
}

}  // namespace

// The starter truck by night: with its low beams on, their pools of light lie on the road ahead of
// it in the light texture that the ground's shaders add; with them off, the same spot is dark. In
// the rain, drops gather on its windscreen's rain texture, which the glass shows.
TEST(EnvironmentGameTest, HeadlightsLightTheGroundAheadAndRainGathersOnTheWindscreen) {
    test::Game game;
    ASSERT_TRUE(game.waitFor([&] { return game.playing(); })) << "the map loads and the player is in it";
    ASSERT_NE(LightTextureProjector::instance, nullptr);
    GameClock::instance->setTime(24.0);
    auto vehicles = engine::findObjectsOfType<DrivableVehicle>();
    ASSERT_FALSE(vehicles.empty());
    // The starter truck: the vehicle nearest the player's view.
    ASSERT_NE(engine::Camera::main(), nullptr);
    const engine::Vector3 eye = engine::Camera::main()->transform()->position();
    DrivableVehicle* truck = vehicles.front();
    for (DrivableVehicle* v : vehicles)
        if (engine::Vector3::distance(v->transform()->position(), eye) < engine::Vector3::distance(truck->transform()->position(), eye))
            truck = v;
    auto* state = truck->getComponent<ObjectStateStore>();
    ASSERT_NE(state, nullptr);
    auto pools = [&] {
        std::vector<engine::GameObject*> out;
        for (auto* r : truck->getComponentsInChildren<engine::MeshRenderer>(true))
            if (r->gameObject()->name() == "LightPool") out.push_back(r->gameObject());
        return out;
    };
    ASSERT_GE(pools().size(), 2u) << "the beams have their pools";
    for (auto* p : pools()) EXPECT_EQ(p->layer(), engine::LayerMask::nameToLayer("Light"));
    engine::Transform* t = truck->transform();
    const engine::Vector3 ahead = t->position() + t->forward() * 14.0f, behind = t->position() - t->forward() * 30.0f;

    state->setBool("ForceLightOn", true);
    ASSERT_TRUE(game.waitFor([&] { return state->getBool("LowLight", false) && pools().front()->activeInHierarchy(); }, 30.0));
    game.w().step(2);
    float lit = lightAt(ahead), dark = lightAt(behind);
    state->setBool("ForceLightOn", false);
    ASSERT_TRUE(game.waitFor([&] { return !pools().front()->activeInHierarchy(); }, 30.0));
    game.w().step(2);
    float off = lightAt(ahead);
    EXPECT_GT(lit, 0.3f) << "the road ahead is lit";
    EXPECT_GT(lit, off + 0.25f) << "by the headlights: " << off << " without them";
    EXPECT_LT(dark, lit) << "not behind the truck";

    // Rain: drops on the windscreen, and the glass shows the rain texture through the rain camera.
    auto* rain = truck->getComponentInChildren<WindshieldRain>(true);
    ASSERT_NE(rain, nullptr);
    ASSERT_TRUE(WeatherController::instance->setWeatherNow("Chuva"));
    WeatherController::instance->applyWeather();
    RainController::instance->settle();
    ASSERT_TRUE(game.waitFor([&] { return !rain->drops().empty(); }, 30.0)) << "drops gather on the windscreen";
    auto* glass = truck->getComponentInChildren<RainOnGlass>(true);
    ASSERT_NE(glass, nullptr);
    game.w().step(1);
    auto m = glass->getComponent<engine::Renderer>()->material();
    EXPECT_EQ(m->getTexture("_BumpMap").get(), static_cast<engine::Texture*>(rain->texture().get()));
    EXPECT_TRUE(m->isKeywordEnabled("PROJECT"));
}
