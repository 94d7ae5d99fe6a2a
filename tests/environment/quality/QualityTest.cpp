// Quality levels and their listeners, light fading, mirrors and the light-pool projector.
#include <gtest/gtest.h>

#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Terrain.h"
#include "engine/core/Runtime.h"
#include "environment/lights/LightTextureProjector.h"
#include "environment/quality/QualityManager.h"
#include "environment/reflection/PlanarReflection.h"
#include "tests/support/TestWorld.h"
#include "world/terrain/TerrainQualityApplier.h"

using engine::GameObject;
using engine::Vector3;

namespace {

struct QualityWorld {
    QualityWorld() {
        settings = w.create("Settings")->addComponent<GameSettings>();
        GameObject* q = w.create("Quality");
        q->setActive(false);
        manager = q->addComponent<QualityManager>();
        QualityConfigLevel main0, main1, other;
        main0.LOD = 0.5f;
        main0.viewDistance = 0.5f;
        main1.LOD = 1.5f;
        main1.shadows = 2;
        main1.viewDistance = 1.0f;
        other.LOD = 0.25f;
        other.lightLOD = 2.0f;
        manager->configs = {{{main0, main1}}, {{other}}};
        q->setActive(true);
        GameObject* c = w.create("MainCamera");
        c->setTag("MainCamera");
        mainCamera = c->addComponent<engine::Camera>();
        c->addComponent<CameraFogClip>();
        w.step();
    }
    test::TestWorld w;
    GameSettings* settings = nullptr;
    QualityManager* manager = nullptr;
    engine::Camera* mainCamera = nullptr;
};

}  // namespace

// The stored level picks the row; levels the table does not have take the nearest row.
TEST(QualityManager, QualityIndexIsRangeChecked) {
    QualityWorld t;
    struct Case {
        int setting;
        float lod;
    } cases[] = {{0, 0.5f}, {1, 1.5f}, {7, 1.5f}, {-3, 0.5f}};
    for (auto c : cases) {
        t.settings->setValue("QualityLevel", c.setting);
        t.manager->applyQualityLevel(0);
        EXPECT_FLOAT_EQ(QualityLevels::config().LOD, c.lod) << c.setting;
        EXPECT_FLOAT_EQ(engine::QualitySettings::lodBias(), c.lod) << "the manager hears its own level";
    }
    t.manager->applyQualityLevel(1);
    EXPECT_FLOAT_EQ(QualityLevels::config().LOD, 0.25f);
    t.manager->applyQualityLevel(5);  // no such table: the level in force stays
    EXPECT_FLOAT_EQ(QualityLevels::config().LOD, 0.25f);
}

// The game's own quality table decides how a terrain tree at a distance is drawn: its mesh close by,
// the low-poly mesh further out, its billboard beyond, and nothing past the tree distance; a lower
// level draws less at each distance, a higher one more.
TEST(QualityManager, TreeLevelPerDistanceFollowsTheStandardQualityTable) {
    QualityWorld t;
    QualityManager::configureStandard(*t.manager);
    GameObject* tile = t.w.create("Tile");
    auto* terrain = tile->addComponent<engine::Terrain>();
    auto* applier = tile->addComponent<TerrainQualityApplier>();
    constexpr int none = -1;
    struct Case {
        float distance;
        int level[3];  // per "QualityLevel" 0, 1, 2
    } cases[] = {
        {5, {0, 0, 0}},         {12, {1, 0, 0}},      {20, {1, 1, 0}},   {40, {2, 1, 1}},
        {60, {2, 2, 1}},        {100, {2, 2, 2}},     {500, {none, 2, 2}}, {650, {none, none, 2}},
        {800, {none, none, none}},
    };
    for (int quality = 0; quality < 3; ++quality) {
        t.settings->setValue("QualityLevel", quality);
        t.manager->applyQualityLevel(0);
        applier->apply();
        for (const Case& c : cases) {
            int level = c.distance > terrain->treeDistance ? none
                                                           : engine::Terrain::treeLevelFor(c.distance, terrain->treeBillboardDistance, false);
            EXPECT_EQ(level, c.level[quality]) << "quality " << quality << ", " << c.distance << " m";
        }
    }
    EXPECT_EQ(engine::Terrain::treeLevelFor(500.0f, terrain->treeBillboardDistance, true), 0) << "a map view shows the mesh";
}

// Resolution, anti-aliasing and shadows from the settings, each applied when it changes.
TEST(QualityManager, ScreenSettingsApplicationTable) {
    QualityWorld t;
    EXPECT_FLOAT_EQ(QualityManager::resolutionScale(0), 0.5f);
    EXPECT_NEAR(QualityManager::resolutionScale(1), 2.0f / 3.0f, 1e-6);
    EXPECT_NEAR(QualityManager::resolutionScale(2), 5.0f / 6.0f, 1e-6);
    EXPECT_FLOAT_EQ(QualityManager::resolutionScale(3), 1.0f);
    struct Case {
        int aa, shadows;
        int samples;
        engine::ShadowQuality quality;
        int cascades;
        float distance;
    } cases[] = {{1, 1, 4, engine::ShadowQuality::HardOnly, 1, 20}, {2, 2, 0, engine::ShadowQuality::All, 2, 40},
                 {0, 3, 0, engine::ShadowQuality::All, 3, 60}, {1, 0, 4, engine::ShadowQuality::Disable, 3, 60}};
    for (auto c : cases) {
        t.settings->setValue("AA", c.aa);
        t.settings->setValue("Shadows", c.shadows);
        t.w.step();
        EXPECT_EQ(engine::QualitySettings::antiAliasing(), c.samples) << c.aa;
        EXPECT_EQ(engine::QualitySettings::shadows(), c.quality) << c.shadows;
        EXPECT_EQ(engine::QualitySettings::shadowCascades(), c.cascades) << c.shadows;
        EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance(), c.distance) << c.shadows;
    }
    // An unknown shadow level changes nothing, and is not tried again next frame.
    t.settings->setValue("Shadows", 7);
    engine::QualitySettings::setShadowDistance(5.0f);
    t.w.step(2);
    EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance(), 5.0f);
    EXPECT_FALSE(QualityManager::applyShadows(7));
}

// "ResolutionLevel" 2 on a 2400 x 1080 screen is 2000 x 900, logged.
TEST(QualityManager, ResolutionLevelScalesTheNativeScreen) {
    engine::Screen::updateFromWindow(2400, 1080, 96.0f, false);
    QualityWorld t;
    t.settings->setValue("ResolutionLevel", 2);
    t.w.step();
    EXPECT_TRUE(t.w.logContains("Set Resolution: 2000, 900"));
    EXPECT_EQ(engine::Screen::width(), 2000);
    EXPECT_EQ(engine::Screen::height(), 900);
}

// Every scene brings its own manager: one woken on the screen an earlier one scaled scales from the
// same native size (the picture does not shrink again with each scene); a size nobody asked for is
// the new native size.
TEST(QualityManager, AManagerWokenAgainScalesFromTheSameNativeScreen) {
    engine::Screen::updateFromWindow(2400, 1080, 96.0f, false);
    struct Step {
        int level;
        int width, height;
    } steps[] = {{2, 2000, 900}, {2, 2000, 900}, {0, 1200, 540}, {3, 2400, 1080}};
    for (const Step& s : steps) {
        QualityWorld t;
        t.settings->setValue("ResolutionLevel", s.level);
        t.w.step();
        EXPECT_EQ(engine::Screen::width(), s.width) << "level " << s.level;
        EXPECT_EQ(engine::Screen::height(), s.height) << "level " << s.level;
    }
    engine::Screen::updateFromWindow(1600, 900, 96.0f, false);  // the player resized the window
    QualityWorld t;
    t.settings->setValue("ResolutionLevel", 0);
    t.w.step();
    EXPECT_EQ(engine::Screen::width(), 800);
    EXPECT_EQ(engine::Screen::height(), 450);
}

// The render scale: the player's "RenderScale" (percent) when set, else by the quality level and
// lower on a software renderer; it goes in force the frame after a change, with a log line, and
// the lowest level also shades cheaply.
TEST(QualityManager, RenderScaleFollowsTheSettingTheLevelAndASoftwareRenderer) {
    struct Case {
        int setting, level;
        bool software;
        float scale;
    } cases[] = {{0, 0, false, 0.75f}, {0, 1, false, 1.0f}, {0, 2, false, 1.0f}, {0, 5, false, 1.0f},
                 {0, 0, true, 0.5f},    {0, 2, true, 0.5f},   {80, 2, true, 0.8f},  {100, 0, true, 1.0f},
                 {10, 2, false, 0.25f}, {400, 1, true, 1.0f}, {-3, 1, true, 0.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(QualityManager::renderScaleFor(c.setting, c.level, c.software), c.scale)
            << c.setting << " " << c.level << " " << c.software;

    QualityWorld t;
    engine::QualitySettings::setSoftwareRenderer(true);
    t.settings->setValue("QualityLevel", 2);
    t.w.step();
    EXPECT_FLOAT_EQ(engine::QualitySettings::renderScale(), 0.5f);
    EXPECT_TRUE(t.w.logContains("Render scale: 50 %"));
    EXPECT_FALSE(engine::QualitySettings::cheapShading());
    t.settings->setValue("RenderScale", 75);
    t.w.step();
    EXPECT_FLOAT_EQ(engine::QualitySettings::renderScale(), 0.75f) << "the player's choice wins";
    t.settings->setValue("RenderScale", 0);
    t.settings->setValue("QualityLevel", 0);
    engine::QualitySettings::setSoftwareRenderer(false);
    t.w.step();
    EXPECT_FLOAT_EQ(engine::QualitySettings::renderScale(), 0.75f);
    EXPECT_TRUE(engine::QualitySettings::cheapShading());
    engine::destroy(t.manager->gameObject());
    t.w.step();
    EXPECT_FLOAT_EQ(engine::QualitySettings::renderScale(), 1.0f) << "without the manager the world draws at full size";
    engine::QualitySettings::setCheapShading(false);
}

// The main camera renders with table 0 and its far clip scaled for the render only; a mirror camera
// renders with table 1 and puts table 0 back.
TEST(CameraFogClip, MainAndOtherCamerasRenderWithTheirTables) {
    QualityWorld t;
    t.settings->setValue("QualityLevel", 0);
    t.mainCamera->setFarClipPlane(800.0f);
    auto& rs = engine::Runtime::current().system<engine::RenderSystem>();
    float farDuring = 0.0f;
    float lodDuring = 0.0f;
    // The engine's own post-render event runs before the camera's components put things back.
    int id = engine::Camera::onPostRender().addListener([&](engine::Camera* c) {
        if (c == t.mainCamera) farDuring = c->farClipPlane();
        else lodDuring = QualityLevels::config().LOD;
    });
    rs.renderCamera(*t.mainCamera);
    EXPECT_FLOAT_EQ(farDuring, 400.0f);
    EXPECT_FLOAT_EQ(t.mainCamera->farClipPlane(), 800.0f) << "restored after the render";
    GameObject* m = t.w.create("MirrorCamera");
    auto* mirror = m->addComponent<engine::Camera>();
    m->addComponent<CameraFogClip>();
    rs.renderCamera(*mirror);
    EXPECT_FLOAT_EQ(lodDuring, 0.25f);
    EXPECT_FLOAT_EQ(QualityLevels::config().LOD, 0.5f) << "table 0 again after the mirror";
    engine::Camera::onPostRender().removeListener(id);
}

// A point light seen from 110 units with lightDistance 50, fade 10 and lightLOD 2 is at half
// intensity; a light gameplay switched off stays off; cameras one after another do not fade twice.
TEST(LightLodController, FadesFromGameplayValuesAndKeepsOffLightsOff) {
    QualityWorld t;
    t.manager->configs[0].levels[0].lightLOD = 2.0f;
    t.manager->configs[0].levels[1].lightLOD = 2.0f;
    GameObject* g = t.w.create("Lamp");
    g->transform()->setPosition({110, 0, 0});
    auto* light = g->addComponent<engine::Light>();
    light->setIntensity(2.0f);
    auto* lod = g->addComponent<LightLodController>();
    lod->lightDistance = 50.0f;
    lod->fadeDistance = 10.0f;
    t.w.step();
    QualityManager::notifyFrame();
    t.manager->applyQualityLevel(0);
    EXPECT_NEAR(light->intensity(), 1.0f, 1e-5);
    EXPECT_TRUE(light->enabled());
    t.manager->applyQualityLevel(0);  // a second camera
    EXPECT_NEAR(light->intensity(), 1.0f, 1e-5) << "no compounding";
    QualityManager::notifyRenderDone();
    EXPECT_FLOAT_EQ(light->intensity(), 2.0f) << "gameplay's value back after the render";

    // Gameplay turns it off, before or after the frame's capture: it stays off through the renders.
    light->setEnabled(false);
    QualityManager::notifyFrame();
    t.manager->applyQualityLevel(0);
    EXPECT_FALSE(light->enabled());
    QualityManager::notifyRenderDone();
    EXPECT_FALSE(light->enabled());
    light->setEnabled(true);
    QualityManager::notifyFrame();
    light->setEnabled(false);
    t.manager->applyQualityLevel(0);
    EXPECT_FALSE(light->enabled()) << "switched off after the capture";
    QualityManager::notifyRenderDone();
    EXPECT_FALSE(light->enabled());

    // Far away it is off for the render, and on again afterwards.
    light->setEnabled(true);
    g->transform()->setPosition({200, 0, 0});
    QualityManager::notifyFrame();
    t.manager->applyQualityLevel(0);
    EXPECT_FALSE(light->enabled());
    QualityManager::notifyRenderDone();
    EXPECT_TRUE(light->enabled());
    // Below its shadow level a light loses its shadows.
    light->setShadows(engine::LightShadows::Soft);
    lod->minShadowLevel = 1;
    t.settings->setValue("QualityLevel", 0);
    QualityManager::notifyFrame();
    t.manager->applyQualityLevel(0);
    EXPECT_EQ(light->shadows(), engine::LightShadows::None);
    QualityManager::notifyRenderDone();
    EXPECT_EQ(light->shadows(), engine::LightShadows::Soft);
}

TEST(PlanarReflection, TextureSizeFollowsTheFactorAndOldTexturesAreReleased) {
    int w = 0, h = 0;
    PlanarReflection::textureSize(0.5f, false, 1.0f, 1920, 1080, w, h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 486);
    PlanarReflection::textureSize(0.5f, true, 1.5f, 1920, 1080, w, h);
    EXPECT_EQ(w, 384);
    EXPECT_EQ(h, 256);
    PlanarReflection::textureSize(0.0f, true, 1.0f, 1920, 1080, w, h);
    EXPECT_EQ(w, 512);

    test::TestWorld world;
    GameObject* g = world.create("Mirror");
    auto* cam = g->addComponent<engine::Camera>();
    auto* r = g->addComponent<PlanarReflection>();
    r->reflectionCamera = cam;
    r->setTextureFactor(0.5f);
    auto first = cam->targetTexture();
    ASSERT_TRUE(first);
    first->create();
    r->setTextureFactor(0.25f);
    EXPECT_NE(cam->targetTexture(), first);
    EXPECT_FALSE(first->isCreated()) << "the old texture is released";
    r->setTextureFactor(0.0f);
    EXPECT_EQ(r->getTextureFactor(), 0.0f);
}

// The mirrored camera's view is the main view reflected about the plane, and its clip plane is
// taken in that view (this frame's matrices, not the last frame's).
TEST(PlanarReflection, MirrorsTheMainViewAboutThePlane) {
    test::TestWorld world;
    GameObject* mc = world.create("Main");
    mc->setTag("MainCamera");
    auto* main = mc->addComponent<engine::Camera>();
    mc->transform()->setPosition({0, 1, -5});
    GameObject* planeObject = world.create("Plane");
    planeObject->transform()->setRotation(engine::Quaternion::lookRotation({0, 0, -1}));  // faces the camera
    GameObject* g = world.create("MirrorCamera");
    auto* cam = g->addComponent<engine::Camera>();
    auto* r = g->addComponent<PlanarReflection>();
    r->reflectionCamera = cam;
    r->plane = planeObject;
    r->clipPlaneOffset = 0.0f;
    world.step();
    r->setTextureFactor(0.25f);
    r->onPreCull();
    EXPECT_NEAR(cam->transform()->position().z, 5.0f, 1e-4);
    EXPECT_NEAR(cam->transform()->position().y, 1.0f, 1e-4);
    // A point in front of the mirror (on the camera's side) maps to the same view point as its
    // mirror image seen by the main camera.
    Vector3 p(0.3f, 1.2f, -2.0f), image(0.3f, 1.2f, 2.0f);
    Vector3 a = cam->worldToCameraMatrix().multiplyPoint3x4(p);
    Vector3 b = main->worldToCameraMatrix().multiplyPoint3x4(image);
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
    // The clip plane in the mirrored view keeps what lies in front of the mirror.
    engine::Vector4 clip = PlanarReflection::cameraSpacePlane(cam->worldToCameraMatrix(), {0, 0, 0}, {0, 0, -1}, 1.0f, 0.0f);
    EXPECT_GT(clip.x * a.x + clip.y * a.y + clip.z * a.z + clip.w, 0.0f);
    r->onPostRender();
    // Re-entry while rendering does nothing.
    r->onPreCull();
    engine::Vector3 pos = cam->transform()->position();
    mc->transform()->setPosition({0, 1, -9});
    r->onPreCull();
    EXPECT_EQ(cam->transform()->position().z, pos.z);
    r->onPostRender();
}

namespace {
// A main camera and a light-pool projector following it, one frame on.
struct ProjectorWorld {
    ProjectorWorld() {
        mc = world.create("Main");
        mc->setTag("MainCamera");
        mc->addComponent<engine::Camera>();
        p = world.create("Projector")->addComponent<LightTextureProjector>();
        world.step();
    }
    test::TestWorld world;
    GameObject* mc = nullptr;
    LightTextureProjector* p = nullptr;
};
}  // namespace

TEST(LightTextureProjector, FollowsInTexelStepsAndBlanksForIcons) {
    ProjectorWorld t;
    test::TestWorld& world = t.world;
    GameObject* mc = t.mc;
    LightTextureProjector* p = t.p;
    EXPECT_NEAR(p->texelStep(), 200.0f / 252.0f, 1e-5);
    mc->transform()->setPosition({0.5f, 0, 0.5f});
    world.step();
    float x0 = p->transform()->position().x;
    mc->transform()->setPosition({0.7f, 0, 0.7f});
    world.step();
    EXPECT_EQ(p->transform()->position().x, x0) << "within one texel step";
    mc->transform()->setPosition({1.0f, 0, 0.7f});
    world.step();
    EXPECT_NEAR(p->transform()->position().x, p->texelStep(), 1e-5);
    auto tex = engine::Shader::getGlobalTexture("_LightTex");
    ASSERT_EQ(tex, p->lightTexture());
    p->blankLightTexture();
    EXPECT_NE(engine::Shader::getGlobalTexture("_LightTex"), tex);
    p->restoreLightTexture();
    EXPECT_EQ(engine::Shader::getGlobalTexture("_LightTex"), tex);
    // The border mesh: twelve vertices, eight triangles.
    auto border = LightTextureProjector::borderMesh(100.0f, 256);
    EXPECT_EQ(border->vertexCount(), 12);
}

// With no pool of light in its view the light texture would be black: its camera rests and lit
// shaders are told to leave it out; a pool coming into view brings both back the same frame.
TEST(LightTextureProjector, RestsWhileNoPoolOfLightIsInView) {
    ProjectorWorld t;
    test::TestWorld& world = t.world;
    LightTextureProjector* p = t.p;
    ASSERT_NE(p->projectorCamera(), nullptr);
    EXPECT_FALSE(p->projectorCamera()->enabled()) << "only the black border in view";
    EXPECT_EQ(engine::Shader::getGlobalFloat("_LightTexBlank"), 1.0f);
    EXPECT_EQ(engine::Shader::getGlobalTexture("_LightTex"), p->lightTexture()) << "still bound for whoever samples it";
    GameObject* pool = engine::Primitives::create(engine::PrimitiveType::Quad, "Pool");
    pool->setLayer(engine::LayerMask::nameToLayer("Light"));
    world.step();
    EXPECT_TRUE(p->projectorCamera()->enabled());
    EXPECT_EQ(engine::Shader::getGlobalFloat("_LightTexBlank"), 0.0f);
    pool->setActive(false);
    world.step();
    EXPECT_FALSE(p->projectorCamera()->enabled());
    EXPECT_EQ(engine::Shader::getGlobalFloat("_LightTexBlank"), 1.0f);
}

TEST(SecondLightProjector, KeywordStaysOnUntilEveryProjectorIsOff) {
    test::TestWorld world;
    auto* a = world.create("A")->addComponent<SecondLightProjector>();
    auto* b = world.create("B")->addComponent<SecondLightProjector>();
    world.step();
    EXPECT_TRUE(engine::Shader::isKeywordEnabled("LIGHT2_ON"));
    a->setEnabled(false);
    EXPECT_TRUE(engine::Shader::isKeywordEnabled("LIGHT2_ON"));
    b->setEnabled(false);
    EXPECT_FALSE(engine::Shader::isKeywordEnabled("LIGHT2_ON"));
}
