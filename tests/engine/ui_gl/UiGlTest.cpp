/*
 * Renders a lit 3-D scene with a canvas over it in a real OpenGL window, takes a screenshot and
 * checks the colours of chosen pixels. The scene and the UI are laid out with fixed numbers, and
 * the sampled coordinates follow from them, so moving an object, anchor or size means recomputing
 * the samples. Checks on flat colours use a tight tolerance, while lit surfaces and text get loose
 * thresholds or counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Serves as both the fog colour and the camera's background, so distant terrain fades into the sky
// and the sky sample has one known value.
const Color kFog(0.6f, 0.7f, 0.8f, 1.0f);
const Color kButton(0.1f, 0.2f, 0.9f, 1.0f);

std::shared_ptr<Texture2D> solid(Color c) {
    auto t = Texture2D::create(4, 4);
    t->fill(c);
    t->apply();
    return t;
}

bool near(Color a, Color b, float eps) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps;
}
}  // namespace

TEST(UiGlTest, CanvasOverALitBoxOnFoggyTerrainInAScreenshot) {
    auto window = SdlWindow::open({"OpenHaul UI test", 640, 360, false, false});
    ASSERT_NE(window, nullptr) << "no OpenGL 3.3 window (run under xvfb-run)";
    {
        // Lives in an inner block so that the world, textures and materials are gone before the
        // window is reset below. Graphics objects have to be released while their OpenGL context
        // still exists.
        test::TestWorld w;
        RenderSettings::setFog(true);
        RenderSettings::setFogColor(kFog);
        // The box is about 12 units from the camera, well short of the fog's start, so its red
        // stays unmixed.
        RenderSettings::setFogStartDistance(30);
        RenderSettings::setFogEndDistance(80);
        RenderSettings::setAmbientLight({0.25f, 0.25f, 0.25f, 1});

        GameObject* camObj = w.create("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform()->setPosition({0, 5, -12});
        camObj->transform()->lookAt({0, 1.5f, 0});
        auto* cam = camObj->addComponent<Camera>();
        cam->setClearFlags(CameraClearFlags::SolidColor);
        cam->setBackgroundColor(kFog);
        cam->setFarClipPlane(500);
        GameObject* sun = w.create("Sun");
        sun->transform()->setRotation(Quaternion::euler(50, 30, 0));
        auto* light = sun->addComponent<Light>();
        light->setType(LightType::Directional);
        auto data = TerrainData::create();
        // Must agree with the 129 by 129 array of heights written below.
        data->setHeightmapResolution(129);
        data->setSize({400, 20, 400});
        data->setTerrainLayers({TerrainLayer{solid({0.2f, 0.6f, 0.15f, 1}), nullptr, {10, 10}, {}}});
        Array2D<float> h(129, 129, 0.05f);
        data->setHeights(0, 0, h);
        GameObject* tg = w.create("Terrain");
        // Half of the 400 unit size, which puts the middle of the terrain under the box.
        tg->transform()->setPosition({-200, 0, -200});
        tg->addComponent<Terrain>()->setTerrainData(data);
        GameObject* box = Primitives::create(PrimitiveType::Cube, "Box");
        // With an edge of 3 the box reaches from 1 to 4 in height, and its face towards the camera
        // lies at z = -1.5, the point projected later.
        box->transform()->setPosition({0, 2.5f, 0});
        box->transform()->setLocalScale({3, 3, 3});
        auto red = Material::create("Standard");
        red->setColor({0.9f, 0.1f, 0.1f, 1});
        box->getComponent<MeshRenderer>()->setSharedMaterial(red);

        // The UI: a button in the lower-left corner with a white label.
        Canvas* canvas = UIFactory::createCanvas("Canvas");
        // Makes one canvas unit one screen pixel. Under a scaling mode the rects would no longer
        // match the pixel coordinates sampled below.
        canvas->getComponent<CanvasScaler>()->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        w.create("EventSystem")->addComponent<EventSystem>();
        Button* button = UIFactory::createButton(canvas->transform(), "OkButton", "OK OK OK", {240, 80});
        auto* br = button->gameObject()->getComponent<RectTransform>();
        // Anchor and pivot both sit in the lower-left corner, so the position is the button's own
        // corner: 20 + 240 = 260 across and 20 + 80 = 100 up.
        br->setAnchors({0, 0}, {0, 0});
        br->setPivot({0, 0});
        br->setAnchoredPosition({20, 20});
        button->gameObject()->getComponent<Image>()->setColor(kButton);
        Text* label = button->gameObject()->getComponentInChildren<Text>();
        label->setColor(Color::white());
        label->setFontSize(40);
        Text* title = UIFactory::createText(canvas->transform(), "Title", "OpenHaul", 28, {300, 40});
        // The same from the top right: x runs from 640 - 10 - 300 = 330 to 630 and y from 360 - 10
        // - 40 = 310 to 350, the area scanned for dark pixels.
        title->rectTransform()->setAnchors({1, 1}, {1, 1});
        title->rectTransform()->setPivot({1, 1});
        title->rectTransform()->setAnchoredPosition({-10, -10});
        title->alignment = TextAnchor::UpperRight;
        title->setColor(Color::black());

        w.step(2);
        test::TempDir dir;
        auto path = dir / "ui.png";
        // Requested before a step and read after it, so that a whole frame runs in between.
        ScreenCapture::captureScreenshot(path);
        w.step();
        auto bytes = FileSystem::readAllBytes(path);
        ASSERT_TRUE(bytes);
        // Setting the variable to a path keeps a copy of the picture to look at; getenv returns
        // null when it is unset, and nothing is written.
        if (const char* keep = std::getenv("OPENHAUL_KEEP_SCREENSHOT")) FileSystem::writeAllBytes(keep, *bytes);
        // The starting size does not matter, because loading replaces it with the picture's, as
        // the two size checks confirm.
        auto shot = Texture2D::create(1, 1);
        ASSERT_TRUE(shot->loadImage(*bytes));
        ASSERT_EQ(shot->width(), 640);
        ASSERT_EQ(shot->height(), 360);

        // The button's colour inside its rect (x 20..260, y 20..100 from the bottom), away from the label.
        for (Vector2 p : {Vector2(24, 24), Vector2(255, 96), Vector2(30, 60)}) {
            Color c = shot->getPixel(int(p.x), int(p.y));
            EXPECT_TRUE(near(c, kButton, 0.03f)) << p.x << "," << p.y << ": " << c.r << " " << c.g << " " << c.b;
        }
        // The label: light pixels on the blue inside the label's area.
        int lightPixels = 0;
        // Each comparison adds 0 or 1. The button's red is 0.1 and the glyphs' is 1, so 0.6 counts
        // pixels that are mostly glyph and leaves out faint edges.
        for (int y = 22; y < 98; ++y)
            for (int x = 26; x < 254; ++x) lightPixels += shot->getPixel(x, y).r > 0.6f;
        EXPECT_GT(lightPixels, 150) << "white glyphs on the button";
        // The dark title in the top-right corner over the fog.
        int dark = 0;
        // Fog has a red of 0.6 and the title 0, so anything under 0.3 is more text than fog.
        for (int y = 310; y < 350; ++y)
            for (int x = 330; x < 630; ++x) dark += shot->getPixel(x, y).r < 0.3f;
        EXPECT_GT(dark, 100);
        // The 3-D scene elsewhere: sky-coloured fog above, the lit box, the green ground.
        EXPECT_TRUE(near(shot->getPixel(100, 300), kFog, 0.03f));
        // Projecting the centre of the near face finds the pixel from the camera itself, so this
        // sample survives a change of camera pose as long as the face stays in view.
        Vector3 c = cam->worldToScreenPoint({0, 2.5f, -1.5f});
        Color middle = shot->getPixel(int(c.x), int(c.y));
        EXPECT_GT(middle.r, 0.35f);
        EXPECT_LT(middle.b, 0.25f);
        // Right of the button and far below the title, so no UI covers it. Only the order of the
        // channels is compared, since light and fog shift their values.
        Color ground = shot->getPixel(450, 15);
        EXPECT_GT(ground.g, ground.r);
        EXPECT_GT(ground.g, ground.b);
    }
    window.reset();
}
