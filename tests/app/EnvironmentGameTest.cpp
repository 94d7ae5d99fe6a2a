// The sky, weather, rain and lamps in the real game on the built-in map.
#include <gtest/gtest.h>

#include "core/persistence/GameSettings.h"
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
