/*
 * Renders small scenes through an OpenGL window and compares chosen pixels, pixel counts or mean
 * colours with what each scene must show. A fixture opens the window, then the test builds a world
 * of cameras, lights and shapes and either steps it or calls render on a camera by hand. Pictures
 * come back by two routes: a screenshot file loaded into a texture, or a direct read of the render
 * texture a camera draws into. Fog, shadows, render scale and instancing are set through static
 * calls, not on the world object. Where an overlay draws, its Dear ImGui context must exist before
 * the first step and outlive the callback.
 */
#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include "engine/io/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ImGuiOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/Terrain.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Used as both the fog colour and the clear colour, so ground lost in the fog and empty sky come
// out alike and one reference colour serves for both.
const Color kFog(0.6f, 0.7f, 0.8f, 1.0f);

std::shared_ptr<Texture2D> solid(Color c) {
    auto t = Texture2D::create(4, 4);
    t->fill(c);
    t->apply();
    return t;
}

// Reads a block of a render texture through whichever device is installed.
std::vector<Color> readBack(const std::shared_ptr<RenderTexture>& rt) {
    // Float texels keep the values of a half-float target from being rounded to eight bits. The
    // result is one flat list, row after row, so pixel (x, y) is entry y * width + x: in a target
    // 16 wide, the centre pixel (8, 8) is entry 136.
    Texture2D t(rt->width(), rt->height(), TextureFormat::RGBAFloat, false);
    RenderTexture::setActive(rt.get());
    t.readPixels({0, 0, rt->width(), rt->height()}, 0, 0);
    // The active target is a static setting, so it is cleared here; otherwise a later read of the
    // screen would still be pointed at this texture.
    RenderTexture::setActive(nullptr);
    return t.getPixels();
}

// Each of red, green and blue must differ by less than eps on its own, and alpha is ignored. With
// eps 0.03 against a red of 0.6, a red of 0.62 passes and 0.64 fails, however well the other two
// channels match.
bool near(Color a, Color b, float eps) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps;
}

// A cube of one lit colour.
GameObject* colouredBox(Vector3 at, Vector3 size, Color c) {
    GameObject* box = Primitives::create(PrimitiveType::Cube, "Box");
    box->transform()->setPosition(at);
    box->transform()->setLocalScale(size);
    auto m = Material::create("Standard");
    m->setColor(c);
    box->getComponent<MeshRenderer>()->setSharedMaterial(m);
    return box;
}

// The main camera, clearing to a plain colour; the caller places it.
Camera* mainCamera(test::TestWorld& w, Color background) {
    GameObject* g = w.create("Main Camera");
    g->setTag("MainCamera");
    auto* cam = g->addComponent<Camera>();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(background);
    return cam;
}

// A Dear ImGui context over the whole screen with its fonts ready.
bool startImGui() {
    // The context has to be created before GetIO can be used, and the display size is taken from
    // Screen, so the window must already be open. The caller owns the context and ends it with
    // DestroyContext, after taking its overlay callback off the render system.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(Screen::width()), float(Screen::height()));
    // A null name stops Dear ImGui from loading or saving its layout file, so window positions
    // from an earlier run cannot change the picture.
    io.IniFilename = nullptr;
    return ImGuiOverlay::prepareFonts() != nullptr;
}
}  // namespace

// Gives each test its own 640 by 360 window, and the pixel positions in the tests rely on that
// size. A failed fatal assertion in SetUp makes GoogleTest skip the test body, so the tests use
// the window without checking it for null.
class RenderGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = SdlWindow::open({"OpenHaul render test", 640, 360, false, false});
        ASSERT_NE(window, nullptr) << "no OpenGL 3.3 window (run under xvfb-run)";
    }
    // The world is a local of the test body and is destroyed before this runs, so the window
    // outlives everything that was drawn through it.
    void TearDown() override { window.reset(); }
    std::unique_ptr<SdlWindow> window;
};

TEST_F(RenderGlTest, LitBoxOnFoggyTerrainWithOverlayInAScreenshot) {
    test::TestWorld w;
    RenderSettings::setFog(true);
    RenderSettings::setFogColor(kFog);
    RenderSettings::setFogStartDistance(30);
    RenderSettings::setFogEndDistance(80);
    RenderSettings::setAmbientLight({0.25f, 0.25f, 0.25f, 1});

    // Clearing to the fog colour is what lets the sky check and the fog check below share one
    // reference.
    Camera* cam = mainCamera(w, kFog);
    cam->transform()->setPosition({0, 5, -12});
    cam->transform()->lookAt({0, 1.5f, 0});
    cam->setFarClipPlane(500);

    GameObject* sun = w.create("Sun");
    sun->transform()->setRotation(Quaternion::euler(50, 30, 0));
    auto* light = sun->addComponent<Light>();
    light->setType(LightType::Directional);
    light->setIntensity(1.0f);

    auto data = TerrainData::create();
    data->setHeightmapResolution(129);
    data->setSize({400, 20, 400});
    data->setTerrainLayers({TerrainLayer{solid({0.2f, 0.6f, 0.15f, 1}), nullptr, {10, 10}, {}}});
    // Heights are fractions of the terrain's height of 20, so 0.05 gives 1 m. The terrain is 400
    // wide and is placed at -200, which centres it on the origin. The box has its centre at 2.5
    // and sides of 3, so its underside is at 1 and rests on the ground.
    Array2D<float> h(129, 129, 0.05f);  // 1 m
    data->setHeights(0, 0, h);
    GameObject* tg = w.create("Terrain");
    tg->transform()->setPosition({-200, 0, -200});
    tg->addComponent<Terrain>()->setTerrainData(data);

    colouredBox({0, 2.5f, 0}, {3, 3, 3}, {0.9f, 0.1f, 0.1f, 1});

    ASSERT_TRUE(startImGui());
    bool pressed = false;
    auto& rs = w.runtime().system<RenderSystem>();
    // The callback builds a whole ImGui frame whenever it is called and hands back draw data that
    // the context owns, so the data is only good while the context lives. It also captures a local
    // by reference, so it must be removed before this test ends.
    rs.setOverlay([&]() -> const ImDrawData* {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(160, 80));
        ImGui::Begin("Panel");
        pressed |= ImGui::Button("Press");
        ImGui::End();
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(500, 20), ImVec2(600, 60), IM_COL32(255, 0, 255, 255));
        ImGui::Render();
        return ImGui::GetDrawData();
    });

    w.step(2);
    EXPECT_GT(rs.lastFrameStats().drawCalls, 3);
    test::TempDir dir;
    auto path = dir / "shot.png";
    ScreenCapture::captureScreenshot(path);
    // The request alone is not enough to read the file: one more frame is stepped first. The
    // overlay stays installed for that frame because the screenshot has to contain it.
    w.step();
    // The callback is removed before the context is destroyed; in the other order, a later frame
    // would call ImGui without a context.
    rs.setOverlay(nullptr);
    ImGui::DestroyContext();
    EXPECT_TRUE(w.logContains("Screenshot saved"));
    auto bytes = FileSystem::readAllBytes(path);
    ASSERT_TRUE(bytes);
    auto shot = Texture2D::create(1, 1);
    ASSERT_TRUE(shot->loadImage(*bytes));
    // Without the environment variable getenv returns null and the picture stays in the temporary
    // folder only. With it, a copy goes to the named path for looking at by eye.
    if (const char* keep = std::getenv("OPENHAUL_KEEP_SCREENSHOT")) FileSystem::writeAllBytes(keep, *bytes);
    ASSERT_EQ(shot->width(), 640);
    ASSERT_EQ(shot->height(), 360);

    // Rows of the loaded picture count upwards from the bottom, so row 355 of 360 is near the top
    // edge, where only sky shows, and row 15 further down is the ground nearest the camera.
    Color top = shot->getPixel(320, 355);
    EXPECT_TRUE(near(top, kFog, 0.03f)) << top.r << " " << top.g << " " << top.b;
    // The box is 3 deep and centred on z = 0, so z = -1.5 is the middle of the face turned to the
    // camera. The bounds are loose because light and fog change the red, but green and blue must
    // stay low.
    Vector3 c = cam->worldToScreenPoint({0, 2.5f, -1.5f});
    Color middle = shot->getPixel(int(c.x), int(c.y));
    EXPECT_GT(middle.r, 0.35f) << "the lit front of the box";
    EXPECT_LT(middle.g, 0.2f);
    EXPECT_LT(middle.b, 0.25f);
    Color ground = shot->getPixel(320, 15);
    EXPECT_GT(ground.g, ground.r) << "terrain below: " << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_GT(ground.g, ground.b);
    // Just below the horizon the ground is far away and mostly fog.
    Vector3 horizon = cam->worldToScreenPoint({-60, 1, 150});
    Color far = shot->getPixel(int(horizon.x), int(horizon.y));
    auto fogDistance = [](Color c) { return std::fabs(c.r - kFog.r) + std::fabs(c.g - kFog.g) + std::fabs(c.b - kFog.b); };
    // The sums of channel differences are compared with each other instead of with a fixed number,
    // so the check holds whatever the exact lighting: the far ground must be less than half as far
    // from the fog colour as the near ground is.
    EXPECT_LT(fogDistance(far), 0.5f * fogDistance(ground)) << "the distant ground fades into the fog";
    // ImGui's y grows downwards.
    Color overlay = shot->getPixel(550, 360 - 40);
    EXPECT_TRUE(near(overlay, Color::magenta(), 0.02f)) << overlay.r << " " << overlay.g << " " << overlay.b;
    Color panel = shot->getPixel(40, 360 - 60);
    EXPECT_FALSE(near(panel, kFog, 0.05f)) << "the ImGui window covers the sky";
}

TEST_F(RenderGlTest, ReadBackMatchesTheCpuRasteriser) {
    test::TestWorld w;
    GameObject* g = w.create("Top");
    g->transform()->setPosition({0, 50, 0});
    g->transform()->setRotation(Quaternion::lookRotation(Vector3::down(), Vector3::forward()));
    auto* cam = g->addComponent<Camera>();
    cam->setOrthographic(true);
    cam->setOrthographicSize(5);
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color::clear());
    // A disabled camera is not drawn by the world's own frames; the two render calls below then
    // differ only in the device that is installed.
    cam->setEnabled(false);  // rendered by hand below
    auto rt = RenderTexture::create(32, 32, 0, RenderTextureFormat::ARGBHalf);
    cam->setTargetTexture(rt);

    GameObject* s = w.create("Skirt");
    s->transform()->setPosition({0, 30, 0});
    auto mesh = Mesh::create();
    // Two quads side by side, the second from x = 1 to x = 4. The vertices at x = 1 appear twice
    // because the quads need different normals there; sharing them would blend the normals across
    // the first quad.
    mesh->setVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {4, 0, 1}, {4, 0, -1}});
    mesh->setNormals({{}, {}, {}, {}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}});
    mesh->setUVs(0, std::vector<Vector2>(8, Vector2(1, -1)));
    mesh->setUVs(1, std::vector<Vector2>(8, Vector2(1, 1)));
    mesh->setTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    s->addComponent<MeshFilter>()->setSharedMesh(mesh);
    auto mat = Material::create("Custom/EditorBuildTerrain");
    mat->setVector("_Offset", {30, 60, 0, 0});
    mat->setFloat("_Width", 2.5f);
    mat->setFloat("_Hardness", 0.2f);
    s->addComponent<MeshRenderer>()->setSharedMaterial(mat);

    cam->render();
    std::vector<Color> gpu = readBack(rt);
    // With no device installed the same camera, scene and target are drawn on the CPU. Both
    // readings must be copied out before the next render, as the target is reused.
    RenderDevice::install(nullptr);
    cam->render();
    std::vector<Color> cpu = readBack(rt);
    // The window's device goes back in before the first assertion that can leave the test, so a
    // failure cannot skip this step.
    RenderDevice::install(&window->device());
    ASSERT_EQ(gpu.size(), cpu.size());
    int differing = 0, covered = 0;
    for (size_t i = 0; i < gpu.size(); ++i) {
        if (!near(gpu[i], cpu[i], 0.01f)) ++differing;
        covered += cpu[i].g > 0.0f;
    }
    // Guards against two empty pictures agreeing. The view is 10 units high over 32 pixels, so a
    // pixel covers about 0.31 units a side, and the mesh's 5 by 2 units come to roughly 100
    // pixels.
    EXPECT_GT(covered, 50);
    EXPECT_LE(differing, 8) << "only edge pixels may differ";
}

// A see-through coloured material (the vehicle shop's lot, the stations' pads) lets the ground under
// it show: lit "Standard" with alpha below 1 blends in the transparent queue instead of drawing solid.
TEST_F(RenderGlTest, SeeThroughColouredMaterialBlendsOverTheGround) {
    test::TestWorld w;
    RenderSettings::setFog(false);
    // With white ambient light at full intensity and no light in the scene, the lit pad shows its
    // plain colour, so the blend can be worked out by hand.
    RenderSettings::setAmbientLight(Color::white());
    RenderSettings::setAmbientIntensity(1.0f);
    GameObject* g = w.create("Top");
    g->transform()->setPosition({0, 20, 0});
    g->transform()->setRotation(Quaternion::lookRotation(Vector3::down(), Vector3::forward()));
    auto* cam = g->addComponent<Camera>();
    cam->setOrthographic(true);
    cam->setOrthographicSize(5);
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color::black());
    cam->setEnabled(false);
    auto rt = RenderTexture::create(16, 16, 24, RenderTextureFormat::ARGBHalf);
    cam->setTargetTexture(rt);

    auto ground = Material::create("Unlit/Color");
    ground->setColor(Color(1, 0, 0, 1));
    Primitives::createChild(nullptr, PrimitiveType::Cube, "Ground", ground, {0, 0, 0}, {20, 0.1f, 20});
    auto pad = Primitives::colouredMaterial(Color(0, 1, 0, 0.5f));
    auto solidPad = Primitives::colouredMaterial(Color(0, 1, 0, 1));
    EXPECT_EQ(pad->renderQueue(), 3000);
    EXPECT_EQ(solidPad->renderQueue(), 2000);
    GameObject* p = Primitives::createChild(nullptr, PrimitiveType::Cube, "Pad", pad, {0, 1, 0}, {20, 0.1f, 20});

    cam->render();
    // The centre pixel looks straight down through the pad at the ground. Half of the green pad
    // over the red ground gives 0.5 * (0, 1, 0) + 0.5 * (1, 0, 0) = (0.5, 0.5, 0).
    Color c = readBack(rt)[8 * 16 + 8];
    EXPECT_TRUE(near(c, Color(0.5f, 0.5f, 0.0f, 1), 0.08f)) << c.r << " " << c.g << " " << c.b;

    // Only the material changes; the pad, ground and camera stay as they were, so a different
    // result comes from the alpha alone.
    p->getComponent<MeshRenderer>()->setSharedMaterial(solidPad);
    cam->render();
    c = readBack(rt)[8 * 16 + 8];
    EXPECT_TRUE(near(c, Color(0.0f, 1.0f, 0.0f, 1), 0.08f)) << "an opaque colour stays solid: " << c.r << " " << c.g;
}

namespace {
// A camera drawing into a texture of its own each frame, the world's background black.
Camera* textureCamera(test::TestWorld& w, int width, int height, float fieldOfView) {
    Camera* cam = mainCamera(w, Color::black());
    cam->setFieldOfView(fieldOfView);
    cam->setFarClipPlane(1000);
    // The camera stays enabled, so every world step draws into this texture, and tests fetch it
    // again through targetTexture. The black background matters to coverageOf, which takes dark
    // pixels for empty.
    cam->setTargetTexture(RenderTexture::create(width, height, 24, RenderTextureFormat::ARGBHalf));
    return cam;
}

void sunAndSky(test::TestWorld& w) {
    // Fog would tint surfaces by distance and so mix into the colours that the tests compare.
    RenderSettings::setFog(false);
    RenderSettings::setAmbientLight({0.35f, 0.35f, 0.35f, 1});
    GameObject* sun = w.create("Sun");
    sun->transform()->setRotation(Quaternion::euler(40, 60, 0));
    sun->addComponent<Light>()->setType(LightType::Directional);
}

// Pixels that are not the black background, and their mean colour.
struct Coverage {
    int pixels = 0;
    Color mean;
};
// A pixel counts when its channels sum to more than 0.02, so (0, 0.01, 0.005) is still background.
// The mean is taken over counted pixels only, which keeps it independent of how much of the
// picture is empty; with none counted, the division is skipped.
Coverage coverageOf(const std::vector<Color>& px) {
    Coverage c;
    Color sum(0, 0, 0, 0);
    for (const Color& p : px)
        if (p.r + p.g + p.b > 0.02f) {
            ++c.pixels;
            sum = sum + p;
        }
    if (c.pixels > 0) c.mean = sum * (1.0f / float(c.pixels));
    return c;
}
}  // namespace

// The sun's shadow darkens the ground beside a box, on a large ground draw and on a small tile that
// lies wholly inside the shadow map's box; draws outside that box are shaded without the map.
TEST_F(RenderGlTest, SunShadowFallsOnLargeAndSmallDrawsInsideItsBox) {
    test::TestWorld w;
    QualitySettings::setShadows(ShadowQuality::HardOnly);
    QualitySettings::setShadowDistance(20);
    RenderSettings::setAmbientLight({0.2f, 0.2f, 0.2f, 1});
    Camera* cam = mainCamera(w, Color::black());
    cam->transform()->setPosition({0, 12, 0});
    cam->transform()->setRotation(Quaternion::euler(90, 0, 0));
    GameObject* sunObj = w.create("Sun");
    // The light falls at 45 degrees towards positive z, so the box, 1.5 high with its back at z =
    // 0.5, throws a shadow as long as it is high, to about z = 2. Its width is the box's, from x =
    // -0.5 to 0.5.
    sunObj->transform()->setRotation(Quaternion::euler(45, 0, 0));
    auto* sun = sunObj->addComponent<Light>();
    sun->setType(LightType::Directional);
    sun->setIntensity(1.0f);
    sun->setShadows(LightShadows::Hard);
    sun->setShadowStrength(1.0f);
    RenderSettings::setSun(sun);
    const Color grey(0.6f, 0.6f, 0.6f, 1);
    colouredBox({0, -0.05f, 0}, {40, 0.1f, 40}, grey);
    colouredBox({0, 0.75f, 0}, {1, 1.5f, 1}, {0.9f, 0.1f, 0.1f, 1});
    // A tile in the box's shadow, beside a patch of ground in it.
    colouredBox({0.2f, 0.01f, 1.3f}, {0.4f, 0.02f, 0.4f}, grey);

    w.step(2);
    test::TempDir dir;
    auto path = dir / "shadow.png";
    ScreenCapture::captureScreenshot(path);
    w.step();
    // Shadows are switched off before the first fatal assertion, so a failure that leaves the test
    // early cannot leave them on.
    QualitySettings::setShadows(ShadowQuality::Disable);
    auto bytes = FileSystem::readAllBytes(path);
    ASSERT_TRUE(bytes);
    auto shot = Texture2D::create(1, 1);
    ASSERT_TRUE(shot->loadImage(*bytes));
    // Brightness is the sum of the three channels, read where the camera projects a world point.
    // Comparing it with open ground in the same picture makes the limits ratios, free of exact
    // light levels.
    auto at = [&](Vector3 p) {
        Vector3 s = cam->worldToScreenPoint(p);
        Color c = shot->getPixel(int(s.x), int(s.y));
        return c.r + c.g + c.b;
    };
    const float open = at({-3, 0, -3});
    ASSERT_GT(open, 0.6f) << "lit open ground";
    EXPECT_LT(at({-0.25f, 0, 1.2f}), open * 0.7f) << "the box's shadow on the ground";
    EXPECT_LT(at({0.2f, 0.02f, 1.3f}), open * 0.7f) << "the box's shadow on the small tile";
    EXPECT_GT(at({3, 0, 1.2f}), open * 0.9f) << "beside the shadow the ground is lit";
}

// Repeats of one mesh and material, stretched and turned every which way, draw as one instanced draw
// and give the same picture as drawn one by one (normals included).
TEST_F(RenderGlTest, InstancedRepeatsDrawTheSamePictureAsSingleDraws) {
    test::TestWorld w;
    sunAndSky(w);
    Camera* cam = textureCamera(w, 160, 120, 60);
    cam->transform()->setPosition({0, 9, -16});
    cam->transform()->lookAt({0, 0, 0});
    auto stone = Material::create("Standard");
    stone->setColor({0.7f, 0.6f, 0.4f, 1});
    auto paint = Material::create("Standard");
    paint->setColor({0.2f, 0.4f, 0.8f, 1});
    for (int i = 0; i < 24; ++i) {
        bool sphere = i % 3 == 0;
        GameObject* g = Primitives::create(sphere ? PrimitiveType::Sphere : PrimitiveType::Cube);
        // Six columns and four rows, 3 units apart and centred on the origin. For i = 7 the column
        // and the row are both 1, giving x = -4.5, y = 0.5 and z = -1.5.
        g->transform()->setPosition({float(i % 6) * 3.0f - 7.5f, 0.5f * float(i % 2), float(i / 6) * 3.0f - 4.5f});
        g->transform()->setRotation(Quaternion::euler(float(i) * 17.0f, float(i) * 29.0f, float(i) * 7.0f));
        // The scale differs per axis on purpose for the test: under such a scale normals cannot
        // simply be turned with the object's matrix, so an instanced path that did so would shade
        // differently.
        g->transform()->setLocalScale({1.0f + 0.1f * float(i % 5), 0.6f + 0.3f * float(i % 4), 1.4f - 0.1f * float(i % 3)});
        g->getComponent<MeshRenderer>()->setSharedMaterial(i % 2 ? stone : paint);
    }
    auto& rs = w.runtime().system<RenderSystem>();
    auto picture = [&](bool instanced, int& drawCalls) {
        RenderSystem::setInstancing(instanced);
        w.step();
        drawCalls = rs.lastFrameStats().drawCalls;
        return readBack(cam->targetTexture());
    };
    int singleCalls = 0, instancedCalls = 0;
    std::vector<Color> single = picture(false, singleCalls);
    std::vector<Color> instanced = picture(true, instancedCalls);
    // Instancing is turned on again before any assertion can end the test.
    RenderSystem::setInstancing(true);
    EXPECT_EQ(singleCalls, 24);
    // Two meshes and two materials make four groups, yet up to 11 draws are accepted because
    // repeats may be split by distance.
    EXPECT_LT(instancedCalls, 12) << "repeats at about the same distance share a draw";
    ASSERT_EQ(single.size(), instanced.size());
    int differing = 0;
    for (size_t i = 0; i < single.size(); ++i) differing += !near(single[i], instanced[i], 0.02f);
    EXPECT_GT(coverageOf(single).pixels, 1000);
    EXPECT_LE(differing, 4);
}

// A far terrain tree is a billboard: it turns to face the camera from every side, and its baked
// picture, lit from the baked surface directions, looks like the tree's mesh from there.
TEST_F(RenderGlTest, FarTreesAreBillboardsThatFaceTheCameraAndLookLikeTheirMesh) {
    test::TestWorld w;
    sunAndSky(w);
    Camera* cam = textureCamera(w, 128, 128, 12);
    GameObject* tree = GameObject::createTemplate("Tree");
    auto bark = Material::create("Standard");
    bark->setColor({0.4f, 0.25f, 0.1f, 1});
    auto leaves = Material::create("Standard");
    leaves->setColor({0.15f, 0.5f, 0.12f, 1});
    Primitives::createChild(tree->transform(), PrimitiveType::Cylinder, "Trunk", bark, {0, 2, 0}, {0.6f, 2, 0.6f});
    Primitives::createChild(tree->transform(), PrimitiveType::Sphere, "Crown", leaves, {0, 6, 0}, {4, 5, 4});
    auto data = TerrainData::create();
    data->setHeightmapResolution(33);
    data->setSize({400, 10, 400});
    data->setTreePrototypes({TreePrototype{tree, 0.0f}});
    // The position is a fraction of the terrain's size: 0.5 * 400 - 200 = 0, so the tree stands at
    // the world's origin, which the camera circles.
    data->setTreeInstances({TreeInstance{{0.5f, 0, 0.5f}}}, true);
    GameObject* tg = w.create("Terrain");
    tg->transform()->setPosition({-200, 0, -200});
    auto* terrain = tg->addComponent<Terrain>();
    terrain->setTerrainData(data);
    // Without the ground the tree is the only thing on black, so coverageOf counts the tree's
    // pixels alone.
    terrain->drawHeightmap = false;

    // Moves the camera round a circle of radius 80 at height 6, draws one frame and measures it.
    // Yaw 0 looks from z = -80 and yaw 90 from x = -80. The 12 degree view is about 17 units high
    // at the tree, or some 7.6 pixels per unit.
    auto look = [&](float yawDegrees) {
        Vector3 from = Quaternion::euler(0, yawDegrees, 0) * Vector3(0, 0, -80) + Vector3(0, 6, 0);
        cam->transform()->setPosition(from);
        cam->transform()->lookAt({0, 5, 0});
        w.step();
        return coverageOf(readBack(cam->targetTexture()));
    };
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f, 45.0f}) {
        terrain->treeBillboardDistance = 1000.0f;  // the tree's own mesh at 80 m
        Coverage mesh = look(yaw);
        // The tree is 80 away, so a limit of 50 makes it a billboard, where 1000 kept the mesh.
        // Nothing else changes between the two pictures.
        terrain->treeBillboardDistance = 50.0f;
        Coverage board = look(yaw);
        EXPECT_GT(mesh.pixels, 800);
        EXPECT_NEAR(float(board.pixels), float(mesh.pixels), 0.15f * float(mesh.pixels)) << "seen from " << yaw << " degrees";
        EXPECT_TRUE(near(board.mean, mesh.mean, 0.06f))
            << yaw << " degrees: " << board.mean.r << " " << board.mean.g << " " << board.mean.b << " against the mesh's "
            << mesh.mean.r << " " << mesh.mean.g << " " << mesh.mean.b;
    }
}

// Below full render scale the screen's camera draws into a smaller target that is scaled up to the
// screen: the same picture, softer only along its edges. The UI is drawn after it at the screen's
// own size, so a one-pixel line stays one pixel wide.
TEST_F(RenderGlTest, RenderScaleDrawsTheWorldSmallerAndTheOverlayAtFullSize) {
    test::TestWorld w;
    sunAndSky(w);
    Camera* cam = mainCamera(w, kFog);
    cam->transform()->setPosition({0, 6, -10});
    cam->transform()->lookAt({0, 1, 0});
    colouredBox({0, 0, 0}, {30, 0.2f, 30}, {0.6f, 0.6f, 0.6f, 1});
    colouredBox({0, 1.5f, 0}, {2.5f, 2.5f, 2.5f}, {0.9f, 0.1f, 0.1f, 1});

    ASSERT_TRUE(startImGui());
    auto& rs = w.runtime().system<RenderSystem>();
    rs.setOverlay([&]() -> const ImDrawData* {
        ImGui::NewFrame();
        // A single pixel column, x = 400. If it were drawn into the half-size target and scaled
        // up, it would spread into its neighbours.
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(400, 20), ImVec2(401, 80), IM_COL32(255, 0, 255, 255));
        ImGui::Render();
        return ImGui::GetDrawData();
    });
    test::TempDir dir;
    int shots = 0;
    auto picture = [&](float scale) {
        QualitySettings::setRenderScale(scale);
        // The first step draws a frame at the new scale before the screenshot is requested, and
        // the second lets the screenshot be taken. The file name counts up so that no picture is
        // read from an earlier one's file.
        w.step();
        auto path = dir / ("shot" + std::to_string(shots++) + ".png");
        ScreenCapture::captureScreenshot(path);
        w.step();
        auto shot = Texture2D::create(1, 1);
        auto bytes = FileSystem::readAllBytes(path);
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used
        // in a lambda that returns the texture.
        EXPECT_TRUE(bytes && shot->loadImage(*bytes));
        return shot;
    };
    auto full = picture(1.0f);
    EXPECT_EQ(rs.scaledScreenTarget(), nullptr) << "full size draws straight to the screen";
    auto half = picture(0.5f);
    ASSERT_NE(rs.scaledScreenTarget(), nullptr);
    EXPECT_EQ(rs.scaledScreenTarget()->width(), 320);
    EXPECT_EQ(rs.scaledScreenTarget()->height(), 180);
    QualitySettings::setRenderScale(1.0f);
    w.step();
    EXPECT_EQ(rs.scaledScreenTarget(), nullptr) << "back at full size the smaller target goes";
    rs.setOverlay(nullptr);
    ImGui::DestroyContext();

    ASSERT_EQ(half->width(), 640) << "the picture fills the whole screen";
    ASSERT_EQ(half->height(), 360);
    int differing = 0, total = 0;
    for (int y = 0; y < 360; y += 2)
        for (int x = 0; x < 640; x += 2) {
            // Skips the columns around the overlay's line, which have checks of their own below.
            // Sampling every second pixel leaves 315 columns by 180 rows, 56700 samples, of which
            // fewer than 2268 may differ.
            if (x >= 396 && x <= 404) continue;  // the overlay's line
            ++total;
            differing += !near(full->getPixel(x, y), half->getPixel(x, y), 0.12f);
        }
    EXPECT_LT(differing, total / 25) << "only edges differ: " << differing << " of " << total;
    Vector3 c = cam->worldToScreenPoint({0, 1.5f, -1.25f});
    Color front = half->getPixel(int(c.x), int(c.y));
    EXPECT_GT(front.r, 0.35f) << "the lit box";
    EXPECT_LT(front.g, 0.2f);
    Color sky = half->getPixel(320, 355);
    EXPECT_TRUE(near(sky, kFog, 0.03f)) << sky.r << " " << sky.g << " " << sky.b;
    // ImGui's y grows downwards; the line is the column x = 400 alone.
    EXPECT_TRUE(near(half->getPixel(400, 360 - 50), Color::magenta(), 0.02f));
    // The neighbours must not be magenta and must also match the full-size picture, so a faint
    // smear of the line is caught as well.
    for (int x : {398, 399, 401, 402}) {
        Color beside = half->getPixel(x, 360 - 50);
        EXPECT_FALSE(near(beside, Color::magenta(), 0.3f)) << "the UI is not scaled up: x " << x;
        EXPECT_TRUE(near(beside, full->getPixel(x, 360 - 50), 0.12f)) << x;
    }
}
