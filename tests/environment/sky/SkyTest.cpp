// The sun and moon over a day, the night lamps and the cloud sky's tiles, with the game's own
// environment template.
#include <gtest/gtest.h>

#include <cmath>

#include "core/components/QualityConfigLevel.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/resources/Resources.h"
#include "environment/sky/CelestialLight.h"
#include "environment/sky/NightLightSwitch.h"
#include "environment/sky/SkyCloudRenderer.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;

namespace {

struct SkyWorld {
    SkyWorld() {
        GameObject* tpl = engine::Resources::load<GameObject>("Environment/World");
        EXPECT_NE(tpl, nullptr);
        root = engine::instantiate(tpl);
        w.step();
    }
    static Vector3 sunAt(double hour) {
        CelestialLight::sun->step(hour / 24.0);
        engine::Vector4 d = CelestialLight::sunDirection();
        return {d.x, d.y, d.z};
    }
    test::TestWorld w;
    GameObject* root = nullptr;
};

}  // namespace

// Gradients are read at 0 at noon, 0.25 at 18:00, 0.5 at midnight and 0.75 at 06:00.
TEST(CelestialLight, DayGradientsAreReadFromNoon) {
    struct Case {
        double hour;
        float t;
    } cases[] = {{12, 0.0f}, {18, 0.25f}, {0, 0.5f}, {6, 0.75f}, {24, 0.5f}, {11.999, 0.99996f}};
    for (auto c : cases) EXPECT_NEAR(CelestialLight::gradientTime(c.hour / 24.0), c.t, 1e-4) << c.hour;
}

// The sun stands high in the south at noon, sets in the west at 18:00, is under the ground at
// midnight and rises in the east at 06:00; the moon is up at night.
TEST(CelestialLight, TheSunCrossesTheSkyOverADay) {
    SkyWorld s;
    ASSERT_NE(CelestialLight::sun, nullptr);
    ASSERT_NE(CelestialLight::moon, nullptr);
    Vector3 noon = SkyWorld::sunAt(12), dusk = SkyWorld::sunAt(18), midnight = SkyWorld::sunAt(0), dawn = SkyWorld::sunAt(6);
    EXPECT_GT(noon.y, 0.8f);
    EXPECT_LT(noon.z, -0.3f) << "south";
    EXPECT_NEAR(dusk.y, 0.0f, 0.02f);
    EXPECT_LT(dusk.x, -0.95f) << "west";
    EXPECT_LT(midnight.y, -0.8f);
    EXPECT_NEAR(dawn.y, 0.0f, 0.02f);
    EXPECT_GT(dawn.x, 0.95f) << "east";
    // Late afternoon the sun is low but up.
    Vector3 late = SkyWorld::sunAt(17.0);
    EXPECT_GT(late.y, 0.15f);
    EXPECT_LT(late.y, 0.35f);
    CelestialLight::moon->step(0.0);
    EXPECT_GT(-CelestialLight::moon->transform()->forward().y, 0.6f) << "the moon is up at midnight";
}

// Bright at noon, dark at midnight (lamps on below ~0.25), and the weather's factor scales it.
TEST(CelestialLight, SunLevelFollowsTheDayAndTheWeather) {
    SkyWorld s;
    CelestialLight* sun = CelestialLight::sun;
    CelestialLight::moon->step(0.5);
    sun->step(0.5);
    float noon = sun->light()->intensity();
    EXPECT_GT(CelestialLight::getSunLevel(), 0.8f);
    sun->factor = 0.3f;
    sun->step(0.5);
    EXPECT_NEAR(sun->light()->intensity(), 0.3f * noon, 1e-5);
    sun->factor = 1.0f;
    sun->step(0.0);
    CelestialLight::moon->step(0.0);
    EXPECT_LT(CelestialLight::getSunLevel(), 0.3f);
    EXPECT_GT(CelestialLight::getSunLevel(), 0.0f) << "the moon still gives a little";
    // Published for the shaders.
    EXPECT_NEAR(engine::Shader::getGlobalVector("_SunPos").y, CelestialLight::sunDirection().y, 1e-6);
    EXPECT_TRUE(engine::RenderSettings::fog());
}

TEST(NightLightSwitch, StartsDarkAndRepeatedCallsChangeNothing) {
    test::TestWorld w;
    GameObject* lamp = w.create("Lamp");
    auto* light = lamp->addComponent<engine::Light>();
    GameObject* glow = w.create("Glow");
    auto* sw = lamp->addComponent<NightLightSwitch>();
    sw->os = {glow, nullptr};
    w.step();
    EXPECT_FALSE(sw->isOn());
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(light->enabled());
    sw->setOn(true);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_TRUE(light->enabled());
    // Something else hid the glow: the same value again does not touch it.
    glow->setActive(false);
    sw->setOn(true);
    EXPECT_FALSE(glow->activeSelf());
}

// Street lamps light at dusk and go out in the morning, each at its own threshold.
TEST(AutoNightLight, LampsSwitchWithTheSun) {
    SkyWorld s;
    TimeSlicedUpdater::setStopwatch([] { return 0.0; });
    s.w.create("Updater")->addComponent<TimeSlicedUpdater>();
    GameObject* lamp = s.w.create("Lamp");
    auto* sw = lamp->addComponent<NightLightSwitch>();
    auto* autoLight = lamp->addComponent<AutoNightLight>();
    autoLight->tolerance = 0.45f;  // as the street lamps have it: above the moonlit night
    s.w.step(2);
    EXPECT_GE(autoLight->threshold(), 0.35f);
    EXPECT_LE(autoLight->threshold(), 0.55f);
    for (auto* l : {CelestialLight::sun, CelestialLight::moon}) l->step(0.0);
    autoLight->slicedUpdate();
    EXPECT_TRUE(sw->isOn()) << "midnight";
    for (auto* l : {CelestialLight::sun, CelestialLight::moon}) l->step(0.5);
    autoLight->slicedUpdate();
    EXPECT_FALSE(sw->isOn()) << "noon";
    TimeSlicedUpdater::setStopwatch(nullptr);
}

// One tile a frame: with step 0.25 a face takes 16 frames and a cube 96; sky quality 0 stops the
// tiles and keeps the last cubes.
TEST(SkyCloudRenderer, RendersOneTileAFrameAndStopsAtQualityZero) {
    SkyWorld s;
    auto skies = engine::findObjectsOfType<SkyCloudRenderer>();
    ASSERT_EQ(skies.size(), 1u);
    SkyCloudRenderer* sky = skies.front();
    int done = sky->completedCubes();
    int face = sky->face();
    s.w.step(16);
    EXPECT_EQ(sky->face(), (face + 1) % 6);
    s.w.step(80);
    EXPECT_EQ(sky->completedCubes(), done + 1);
    ASSERT_TRUE(sky->cube(0));
    EXPECT_EQ(sky->cube(0)->dimension(), engine::TextureDimension::Cube);

    QualityConfigLevel off;
    off.sky = 0.0f;
    QualityLevels::setConfig(off);
    sky->onConfigApplied();
    s.w.step(2);
    int still = sky->face();
    float blend = sky->blend();
    s.w.step(40);
    EXPECT_EQ(sky->face(), still);
    EXPECT_EQ(sky->blend(), blend);
    QualityLevels::setConfig(QualityConfigLevel{});
}
