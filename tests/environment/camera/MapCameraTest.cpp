// The map camera: pan, pinch (fingers on one spot included), zoom, eased moves, the map bounds and
// its texture; and the GPS camera's heading-up view.
#include <gtest/gtest.h>

#include <cmath>

#include "career/MapPoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "environment/gps/GpsCamera.h"
#include "environment/gps/RenderTextureImage.h"
#include "environment/gps/MapCamera.h"
#include "tests/support/TestWorld.h"

using engine::Vector2;
using engine::Vector3;

namespace {

struct MapCameraWorld {
    test::TestWorld w;
    engine::Camera* camera = nullptr;
    MapCamera* map = nullptr;
    MapCameraWorld() {
        engine::GameObject* g = w.create("MapCamera");
        camera = g->addComponent<engine::Camera>();
        camera->setOrthographic(true);
        map = g->addComponent<MapCamera>();
        map->setViewOpen(true);
        w.step();
    }
};

TEST(MapCameraTest, APinchScalesTheViewAndFingersOnOneSpotKeepTheZoomFinite) {
    MapCameraWorld m;
    m.map->zoom = 1.0f;
    m.map->zoomBy(0.0f);
    m.w.step();
    ASSERT_FLOAT_EQ(m.map->getOrthographicSize(), 1000.0f);

    // The first two-finger step only measures.
    m.map->dragWith({5, 5}, 2, {100, 100}, {200, 100});
    EXPECT_TRUE(m.map->pinchActive());
    EXPECT_FLOAT_EQ(m.map->zoom, 1.0f);
    // Spread to twice the distance: half the size, (500 - 250) / 750 = 1/3.
    m.map->dragWith({5, 5}, 2, {50, 100}, {250, 100});
    EXPECT_NEAR(m.map->zoom, 1.0f / 3.0f, 1e-5f);

    struct Case {
        Vector2 a, b;
    };
    // Fingers brought together onto one spot, then apart again: the zoom stays a number in range.
    for (Case c : {Case{{150, 100}, {150, 100}}, Case{{150, 100}, {150.0001f, 100}}, Case{{0, 0}, {5000, 0}}}) {
        m.map->dragWith({0, 0}, 2, c.a, c.b);
        EXPECT_TRUE(std::isfinite(m.map->zoom));
        EXPECT_GE(m.map->zoom, 0.0f);
        EXPECT_LE(m.map->zoom, 1.0f);
        m.w.step();
        EXPECT_TRUE(std::isfinite(m.camera->orthographicSize()));
    }

}

TEST(MapCameraTest, APinchThatBeginsWithTheFingersOnOneSpotWaitsUntilTheyPart) {
    MapCameraWorld fresh;
    fresh.map->dragWith({0, 0}, 2, {300, 300}, {300, 300});
    EXPECT_FALSE(fresh.map->pinchActive());
    fresh.map->dragWith({0, 0}, 2, {300, 300}, {300, 300});
    EXPECT_TRUE(std::isfinite(fresh.map->zoom));
    fresh.map->dragWith({0, 0}, 2, {280, 300}, {320, 300});
    EXPECT_TRUE(fresh.map->pinchActive());
    fresh.map->dragWith({0, 0}, 2, {300, 300}, {300, 300});
    EXPECT_FLOAT_EQ(fresh.map->zoom, 1.0f) << "pinched shut: as far out as the map goes";
}

TEST(MapCameraTest, PanZoomAndEasedMoves) {
    MapCameraWorld m;
    const float h = static_cast<float>(engine::Screen::height());
    // One screen height of drag moves the view by its visible height (2 x 250).
    m.map->dragWith({0, h}, 0, {}, {});
    EXPECT_NEAR(m.map->targetPos.y, 500.0f, 1e-3f);
    m.map->zoomBy(-0.1f);
    EXPECT_FLOAT_EQ(m.map->zoom, 0.0f) << "clamped";
    m.map->zoomBy(0.3f);
    m.map->zoomBy(-0.1f);  // a notch of the wheel up: 0.1 in
    EXPECT_NEAR(m.map->zoom, 0.2f, 1e-6f);

    EXPECT_NEAR(m.map->zoomForBounds(engine::Bounds({0, 0, 0}, {1000, 0, 1000})), 1.0f / 3.0f, 1e-6f);

    m.map->moveTo({1000, 0, -400}, 1.0f);
    m.w.stepSeconds(1.0);
    EXPECT_GT(m.map->targetPos.x, 100.0f);
    EXPECT_LT(m.map->targetPos.x, 900.0f);
    EXPECT_TRUE(m.map->moving());
    m.w.stepSeconds(1.2);
    EXPECT_NEAR(m.map->targetPos.x, 1000.0f, 1e-2f);
    EXPECT_NEAR(m.map->targetPos.y, -400.0f, 1e-2f);
    EXPECT_NEAR(m.map->zoom, 1.0f, 1e-5f);
    const Vector3 p = m.camera->transform()->position();
    EXPECT_NEAR(p.x, 1000.0f, 1e-2f);
    EXPECT_NEAR(p.y, 1000.0f, 1e-2f);
    EXPECT_NEAR(m.camera->transform()->forward().y, -1.0f, 1e-4f) << "straight down";
    EXPECT_NEAR((m.camera->transform()->rotation() * Vector3(0, 1, 0)).z, 1.0f, 1e-4f) << "north up";

    // A drag ends a move at once.
    m.map->moveTo({0, 0, 0}, 0.0f);
    m.w.stepSeconds(0.5);
    m.map->dragWith({0, 0}, 0, {}, {});
    const Vector2 held = m.map->targetPos;
    m.w.stepSeconds(1.0);
    EXPECT_NEAR(m.map->targetPos.x, held.x, 1e-3f);
}

// The limits take every place of the map with room about it: the view centres on a place at the
// closest zoom, and stops short of the empty land beyond.
TEST(MapCameraTest, TheViewReachesEveryPlaceAndStopsBeyondThem) {
    MapCameraWorld m;
    for (float x : {-600.0f, 600.0f}) {
        engine::GameObject* g = engine::GameObject::create("Place");
        g->setActive(false);
        g->transform()->setPosition({x, 0, 0});
        g->addComponent<MapPoint>()->icon = PointKind::Travel;
        g->setActive(true);
    }
    m.w.step();
    m.map->moveTo({600, 0, 0}, 0.0f);
    m.w.stepSeconds(2.5);
    EXPECT_NEAR(m.map->targetPos.x, 600.0f, 1e-2f) << "centred on the place";
    EXPECT_NEAR(m.map->targetPos.y, 0.0f, 1e-2f);
    m.map->moveTo({5000, 0, 3000}, 0.0f);
    m.w.stepSeconds(2.5);
    EXPECT_NEAR(m.map->targetPos.x, 600.0f, 1e-2f) << "no further than the last place allows";
    EXPECT_NEAR(m.map->targetPos.y, 0.0f, 1e-2f);
}

TEST(MapCameraTest, ItRendersOnlyWhileTheMapIsOpenIntoATextureOfTheAskedSize) {
    MapCameraWorld m;
    EXPECT_TRUE(m.camera->enabled());
    auto a = m.map->getRenderTexture(320, 200);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 320);
    EXPECT_EQ(a->antiAliasing(), 4);
    EXPECT_EQ(m.map->getRenderTexture(320, 200), a) << "kept while the size holds";
    auto b = m.map->getRenderTexture(640, 400);
    EXPECT_NE(b, a);
    EXPECT_EQ(m.camera->targetTexture(), b);
    m.map->setViewOpen(false);
    m.w.step();
    EXPECT_FALSE(m.camera->enabled());
}

TEST(MapCameraTest, TheGpsCameraDrawsOnlyIntoTheTextureOfItsView) {
    test::TestWorld w;
    engine::GameObject* g = w.create("GpsCamera");
    auto* camera = g->addComponent<engine::Camera>();
    auto* gps = g->addComponent<GpsCamera>();
    w.step();
    EXPECT_FALSE(camera->enabled()) << "no view asked for a texture: it would draw over the screen";
    auto t = gps->getRenderTexture(128, 96);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->antiAliasing(), 1);
    EXPECT_EQ(t->height(), 96);
    w.step();
    EXPECT_TRUE(camera->enabled());

    // The GPS view of the screen asks for a texture of its own size in pixels each frame.
    engine::Canvas* canvas = engine::UIFactory::createCanvas("Canvas");
    engine::RawImage* view = engine::UIFactory::createNode(canvas->transform(), "GpsView", {200, 150})
                                 ->gameObject()->addComponent<engine::RawImage>();
    view->gameObject()->addComponent<RenderTextureImage>();
    w.step(2);
    int pw = 0, ph = 0;
    RenderTextureImage::pixelSize(*view, pw, ph);
    ASSERT_TRUE(view->texture());
    EXPECT_EQ(view->texture(), camera->targetTexture());
    EXPECT_EQ(camera->targetTexture()->width(), pw);
    EXPECT_EQ(camera->targetTexture()->height(), ph);
    EXPECT_GT(pw, 1);

    // Hidden (the driving display goes on foot), the view lets the camera stop drawing; shown again,
    // it asks for its texture anew.
    view->gameObject()->setActive(false);
    w.step();
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(camera->targetTexture());
    view->gameObject()->setActive(true);
    w.step(2);
    EXPECT_TRUE(camera->enabled());
    ASSERT_TRUE(camera->targetTexture());
    EXPECT_EQ(view->texture(), camera->targetTexture());
}

}  // namespace
