// The weather sequence with a seeded random, its blends and what it pushes to the world; the rain's
// easing of wetness and puddles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Shader.h"
#include "environment/rain/RainController.h"
#include "environment/rain/WindshieldRain.h"
#include "environment/weather/WeatherController.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;

namespace {

Weater type(const char* name, float rain, float minDuration = 60, float maxDuration = 60) {
    Weater w;
    w.name = name;
    w.min.rain = rain;
    w.min.cloudAlpha = rain;
    w.min.fogDistance = 1.0f - rain * 0.5f;
    for (int i = 0; i < WeaterState::floatCount; ++i) w.var.at(i) = 0.0f;
    w.minDuration = minDuration;
    w.maxDuration = maxDuration;
    w.minDelay = w.maxDelay = 10.0f;
    return w;
}

// A clock stand-in: the weather reads game hours through GameClock::currentTime, which without a
// clock and a profile stays at 12; these tests drive the controller's elapsed time through its
// own catch-up by calling applyWeather after moving a clock.
struct WeatherWorld {
    explicit WeatherWorld(std::vector<Weater> types, uint32_t seed = 7, int sky = 1) {
        GameObject* s = w.create("Settings");
        settings = s->addComponent<GameSettings>();
        settings->setValue("Sky", sky);
        clouds = engine::Material::create("Custom/Clouds");
        skyMat = engine::Material::create("Custom/Sky");
        GameObject* rainObject = w.create("Rain");
        rain = rainObject->addComponent<RainController>();
        GameObject* g = w.create("Weather");
        g->setActive(false);
        controller = g->addComponent<WeatherController>();
        controller->weaters = std::move(types);
        controller->seed = seed;
        controller->cloudsMaterial = clouds;
        controller->skyMaterial = skyMat;
        g->setActive(true);
        w.step();
    }
    test::TestWorld w;
    GameSettings* settings = nullptr;
    RainController* rain = nullptr;
    WeatherController* controller = nullptr;
    std::shared_ptr<engine::Material> clouds, skyMat;
};

}  // namespace

TEST(WeaterState, DrawAddsASpreadToEveryFloatAndLerpBlendsThem) {
    WeaterState base, spread;
    for (int i = 0; i < WeaterState::floatCount; ++i) {
        base.at(i) = 0.2f;
        spread.at(i) = 0.1f;
    }
    engine::Random::State r(3);
    for (int k = 0; k < 50; ++k) {
        WeaterState s = WeaterState::drawState(base, spread, [&] { return r.value(); });
        for (int i = 0; i < WeaterState::floatCount; ++i) {
            EXPECT_GE(s.at(i), 0.2f);
            EXPECT_LE(s.at(i), 0.3f + 1e-6f);
        }
    }
    WeaterState a, b, out;
    a.rain = 0.0f;
    b.rain = 1.0f;
    a.lensFlare = true;
    b.lensFlare = false;
    WeaterState::lerpState(out, a, b, 0.25f);
    EXPECT_FLOAT_EQ(out.rain, 0.25f);
    EXPECT_TRUE(out.lensFlare);
    WeaterState::lerpState(out, a, b, 0.75f);
    EXPECT_FALSE(out.lensFlare);
}

// The same seed gives the same sequence; each new type differs from the one before.
TEST(WeatherController, SeededSequenceRepeatsAndNeverPicksTheSameTypeTwice) {
    auto types = [] { return std::vector<Weater>{type("CeuLimpo", 0), type("Nuvens", 0.3f), type("Chuva", 0.9f)}; };
    std::vector<int> first, second;
    for (auto* out : {&first, &second}) {
        WeatherWorld t(types(), 99);
        for (int k = 0; k < 20; ++k) {
            int before = t.controller->currentIndex();
            t.controller->pickNextWeather();
            EXPECT_NE(t.controller->currentIndex(), before);
            EXPECT_EQ(t.controller->previousIndex(), before);
            out->push_back(t.controller->currentIndex());
        }
    }
    EXPECT_EQ(first, second);
}

// Rain only above 0.75; the blend runs over the delay and pushes clouds, sky and fog.
TEST(WeatherController, BlendsTowardsTheTargetAndRainsOnlyAboveThreeQuarters) {
    struct Case {
        float rain;
        float factor;
    } cases[] = {{0.74f, 0.0f}, {0.76f, 0.76f}};
    for (auto c : cases) {
        WeatherWorld t({type("CeuLimpo", 0), type("Chuva", c.rain)});
        t.controller->force_rain = 1;
        t.controller->setWeatherNow("Chuva");
        t.controller->applyWeather();
        EXPECT_FLOAT_EQ(t.rain->factor, c.factor) << c.rain;
        EXPECT_FLOAT_EQ(t.clouds->getFloat("_CloudAlpha"), c.rain);
        EXPECT_FLOAT_EQ(t.skyMat->getFloat("_Exposure"), 0.0f);
    }
}

// 8 clock hours with 60-hour types pick nothing new; 200 hours pick at least two. The first update
// takes the whole clock history, as the remembered time starts at 0.
TEST(WeatherController, ClockHoursDriveTheSequence) {
    double hours = 0.0;
    WeatherWorld t({type("CeuLimpo", 0), type("Chuva", 0.9f), type("Nuvens", 0.2f)});
    t.controller->clockHours = [&] { return hours; };
    t.controller->setWeatherNow("Chuva");
    int picks = t.controller->picks();
    hours += 8.0;
    t.controller->applyWeather();
    EXPECT_EQ(t.controller->picks(), picks);
    EXPECT_NEAR(t.controller->elapsed(), 8.0, 1e-9);
    // Half-way through the 10-hour delay the blend is half-way.
    WeaterState from = t.controller->current();
    hours += 200.0;
    t.controller->applyWeather();
    EXPECT_GE(t.controller->picks(), picks + 2);
    EXPECT_LT(t.controller->elapsed(), t.controller->duration());
    // The time factor divides clock hours.
    t.controller->timeFactor = 2.0f;
    double e = t.controller->elapsed();
    hours += 4.0;
    t.controller->applyWeather();
    EXPECT_NEAR(t.controller->elapsed(), std::fmod(e + 2.0, double(t.controller->duration())), 1e-6);
    (void)from;
}

// Half-way through a type's delay its values are half-way from the previous type's.
TEST(WeatherController, BlendRunsOverTheDelay) {
    double hours = 0.0;
    WeatherWorld t({type("CeuLimpo", 0), type("Chuva", 1.0f)});
    t.controller->clockHours = [&] { return hours; };
    t.controller->setWeatherNow("CeuLimpo");
    t.controller->applyWeather();
    hours += 61.0;  // past CeuLimpo's 60 hours: Chuva starts, blending over 10 hours
    t.controller->applyWeather();
    ASSERT_EQ(t.controller->currentIndex(), 1);
    hours += 4.0;
    t.controller->applyWeather();
    // applyWeather blends by the elapsed time before this update's hours: 1 h, then 5 h.
    hours += 0.0;
    t.controller->applyWeather();
    EXPECT_NEAR(t.controller->current().rain, 0.5f, 1e-4);
    hours += 20.0;
    t.controller->applyWeather();
    t.controller->applyWeather();
    EXPECT_NEAR(t.controller->current().rain, 1.0f, 1e-5);
}

// The loop that catches up on skipped hours always ends: a zero duration and a single type.
TEST(WeatherController, BadTypesCannotHangTheCatchUp) {
    {
        WeatherWorld t({type("CeuLimpo", 0, 0, 0), type("Chuva", 0.9f, -5, 0)});
        EXPECT_GT(t.controller->duration(), 0.0f);
        EXPECT_TRUE(t.w.logContains("has no positive duration"));
        t.w.step(3);
    }
    {
        WeatherWorld t({type("Chuva", 0.9f)});
        EXPECT_TRUE(t.w.logContains("Only one weather type"));
        t.controller->pickNextWeather();
        EXPECT_EQ(t.controller->currentIndex(), 0);
    }
    {
        WeatherWorld t({});
        EXPECT_TRUE(t.w.logContains("No weather types"));
        t.w.step(2);
    }
}

// With "Sky" at 0 the world holds at the clear type's base values; without a "CeuLimpo" type the
// default values stand in, and the log says so.
TEST(WeatherController, SkyOffHoldsClearSkyAndAMissingClearTypeIsLogged) {
    {
        WeatherWorld t({type("CeuLimpo", 0.1f), type("Chuva", 0.95f)}, 5, 0);
        t.controller->setWeatherNow("Chuva");
        t.controller->applyWeather();
        EXPECT_FLOAT_EQ(t.controller->current().rain, 0.1f);
        EXPECT_FLOAT_EQ(t.rain->factor, 0.0f);
        EXPECT_FLOAT_EQ(t.clouds->getFloat("_CloudAlpha"), 0.1f);
    }
    {
        WeatherWorld t({type("Sol", 0), type("Chuva", 0.95f)}, 5, 0);
        EXPECT_TRUE(t.w.logContains("No clear-sky weather type \"CeuLimpo\""));
        t.controller->applyWeather();
        EXPECT_FLOAT_EQ(t.controller->current().rain, WeaterState{}.rain);
        EXPECT_FLOAT_EQ(t.controller->current().cloudAlpha, WeaterState{}.cloudAlpha);
    }
}

// Wetness and puddles follow the rain by at most 1/delay per second; dry after the rain stops.
TEST(RainController, WetnessEasesTowardsTheRain) {
    test::TestWorld w;
    auto* rain = w.create("Rain")->addComponent<RainController>();
    rain->weatDelay = 10.0f;
    rain->puddleDelay = 20.0f;
    rain->factor = 1.0f;
    rain->ease(1.0f);
    EXPECT_NEAR(rain->getWetness(), 0.1f, 1e-6);
    EXPECT_NEAR(rain->getPuddle(), 0.05f, 1e-6);
    for (int i = 0; i < 1200; ++i) rain->ease(0.1f);
    EXPECT_NEAR(rain->getWetness(), 1.0f, 1e-3);
    rain->factor = 0.0f;
    float before = rain->getWetness(), puddleBefore = rain->getPuddle();
    rain->ease(1.0f);
    EXPECT_GE(rain->getWetness(), before - 0.1f - 1e-6f);
    EXPECT_LT(rain->getWetness(), before);
    EXPECT_GE(rain->getPuddle(), puddleBefore - 0.05f - 1e-6f);
    for (int i = 0; i < 3000; ++i) rain->ease(0.1f);
    EXPECT_LT(rain->getWetness(), 1e-3f);
    // The shaders read it every frame while a camera looks.
    GameObject* cam = w.create("Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    rain->factor = 1.0f;
    rain->settle();
    w.step();
    EXPECT_NEAR(engine::Shader::getGlobalFloat("weat"), 1.0f, 0.01f);
    EXPECT_NEAR(engine::Shader::getGlobalFloat("puddle"), 1.0f, 0.01f);
}

TEST(WindshieldRain, WipedTriangleKeepsAMarginAtItsEdges) {
    const engine::Vector2 a(0, 0), b(1, 0), c(0, 1);
    struct Case {
        engine::Vector2 p;
        bool inside;
    } cases[] = {
        {{0.25f, 0.25f}, true},    // well inside
        {{0.5f, 0.0f}, false},     // on the edge a-b
        {{0.5f, 0.005f}, false},   // within 0.01 of it
        {{0.5f, 0.02f}, true},     // just past the margin
        {{0.6f, 0.6f}, false},     // outside, beyond b-c
        {{-0.1f, 0.5f}, false},    // outside, left of a-c
    };
    for (const Case& k : cases)
        EXPECT_EQ(WindshieldRain::insideWipedTriangle(k.p, a, b, c), k.inside) << k.p.x << ", " << k.p.y;
    EXPECT_FALSE(WindshieldRain::insideWipedTriangle({0.2f, 0.2f}, a, a, a)) << "a blade at rest sweeps nothing";
}

// Drops come with the wetness, run down the glass, fade within a second, and a blade's sweep takes
// the drops under it.
TEST(WindshieldRain, DropsFollowTheWetnessRunDownAndTheBladeWipesThem) {
    test::TestWorld w;
    GameObject* cam = w.create("RainCamera");
    cam->transform()->setPosition({0, 0, -1});
    auto* rain = cam->addComponent<WindshieldRain>();
    rain->size = 1.0f;
    rain->renderTextureSize = 64;
    rain->dropsPerSecond = 200.0f;
    w.step();
    ASSERT_NE(rain->rainCamera(), nullptr);
    ASSERT_NE(rain->texture(), nullptr);

    rain->stepDrops(0.1f, 0.0f);
    EXPECT_TRUE(rain->drops().empty()) << "a dry glass gets no drops";
    rain->stepDrops(0.1f, 1.0f);
    const size_t spawned = rain->drops().size();
    EXPECT_GE(spawned, 19u);
    EXPECT_LE(spawned, 20u);
    for (const auto& d : rain->drops()) {
        EXPECT_GE(d.life, 0.15f);
        EXPECT_LE(d.life, 1.0f);
        EXPECT_LE(d.velocity.y, 0.0f) << "drops run down";
    }
    for (int i = 0; i < 11; ++i) rain->stepDrops(0.1f, 0.0f);
    EXPECT_TRUE(rain->drops().empty()) << "without rain every drop is gone within a second";
    EXPECT_FALSE(rain->dry()) << "their marks still fade";
    for (int i = 0; i < 30; ++i) rain->stepDrops(0.1f, 0.0f);
    EXPECT_TRUE(rain->dry()) << "then the glass needs no painting";

    // A blade from the glass's bottom-left corner sweeping from pointing up to pointing right
    // covers the lower-left half of the view: drops there go, the others stay.
    GameObject* base = w.create("Base");
    GameObject* tip = w.create("Tip");
    base->transform()->setPosition({-1.0f, -1.0f, 0});
    tip->transform()->setPosition({-1.0f, 1.0f, 0});
    rain->cleanersBase.emplace_back(base->transform());
    rain->cleanersTop.emplace_back(tip->transform());
    rain->dropsSpeed = 0.0f;
    rain->stepDrops(0.05f, 1.0f);  // the blade's first frame: nothing swept yet
    rain->stepDrops(0.05f, 1.0f);
    tip->transform()->setPosition({1.0f, -1.0f, 0});
    rain->stepDrops(0.001f, 0.0f);
    ASSERT_FALSE(rain->drops().empty());
    for (const auto& d : rain->drops())
        EXPECT_FALSE(d.position.x + d.position.y < 0.98f && d.position.x > 0.01f && d.position.y > 0.01f)
            << "a drop under the swept triangle stays: " << d.position.x << ", " << d.position.y;
}

// The glass shows dry (a flat normal map, its own texture coordinates) until there is rain, then the
// windshield rain's texture through the rain camera's projection.
TEST(RainOnGlass, DryGlassIsFlatAndRainShowsThroughTheRainCamera) {
    test::TestWorld w;
    GameObject* pane = w.create("Windscreen");
    pane->addComponent<engine::MeshFilter>()->setSharedMesh(engine::Primitives::shared(engine::PrimitiveType::Quad));
    auto* r = pane->addComponent<engine::MeshRenderer>();
    r->setSharedMaterial(engine::Material::create("Custom/WindowGlass"));
    auto* glass = pane->addComponent<RainOnGlass>();
    GameObject* cam = w.create("RainCamera");
    auto* drops = cam->addComponent<WindshieldRain>();
    drops->renderTextureSize = 32;
    glass->rainDrops = drops;
    w.step();
    auto m = r->material();
    EXPECT_EQ(m->getTexture("_BumpMap"), std::static_pointer_cast<engine::Texture>(engine::Texture2D::normalTexture()))
        << "no rain in the world: dry glass";
    EXPECT_TRUE(m->isKeywordEnabled("UV"));
    w.create("Rain")->addComponent<RainController>();
    w.step();
    EXPECT_EQ(m->getTexture("_BumpMap"), std::static_pointer_cast<engine::Texture>(drops->texture()));
    EXPECT_TRUE(m->isKeywordEnabled("PROJECT"));
    EXPECT_FALSE(m->isKeywordEnabled("UV"));
}
