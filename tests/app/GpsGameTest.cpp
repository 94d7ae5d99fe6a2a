// The GPS in the running game: its map blocks made at the "Building GPS" step, the player's target
// kept in the profile, the route worker searching from the truck; the roads and markers drawn by the
// map camera and by the heading-up GPS view of the driving display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "career/ContractResultWindow.h"
#include "career/TransportCompany.h"
#include "content/world/RoadContent.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "environment/gps/GpsCamera.h"
#include "environment/gps/MapCamera.h"
#include "ui/hud/HudIndicatorPanel.h"
#include "engine/ui/Text.h"
#include "ui/map/ContractPanels.h"
#include "ui/map/MapScreen.h"
#include "world/roads/RoadElement.h"
#include "environment/gps/GpsNavigator.h"
#include "roads/NavGraph.h"
#include "tests/app/GameFixture.h"
#include "world/gps/GpsMapBlocks.h"

TEST(GpsGameTest, TheGameMakesItsGpsBlocksAndFollowsAChosenTarget) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    ASSERT_NE(gps, nullptr);
    ASSERT_EQ(GpsMapBlocks::current(), gps->blocks());
    // Every placed record's cell gets its block, each built once its records have reported.
    ASSERT_TRUE(g.waitFor([&] { return gps->blocks()->runningTasks() == 0; }));
    WorldMapStore* store = WorldMapStore::instance;
    ASSERT_FALSE(store->preObjects.empty());
    std::string someId;
    for (const auto& [id, record] : store->preObjects) {
        ASSERT_NE(gps->blocks()->findBlock(gps->blocks()->blockCellOf(record->pos.toVector3())), nullptr) << id;
        someId = id;
    }
    ASSERT_TRUE(g.waitFor([&] {
        for (const auto& [id, record] : store->preObjects)
            if (!gps->blocks()->findBlock(gps->blocks()->blockCellOf(record->pos.toVector3()))->isBuilt()) return false;
        return true;
    }));

    // The markers: on foot beside the parked truck, the player and the vehicle show, not the arrow.
    g.w().step(2);
    ASSERT_NE(gps->marker(MarkerKind::Player), nullptr);
    EXPECT_TRUE(gps->marker(MarkerKind::Player)->gameObject()->activeSelf());
    EXPECT_TRUE(gps->marker(MarkerKind::Vehicle)->gameObject()->activeSelf());
    EXPECT_FALSE(gps->marker(MarkerKind::Arrow)->gameObject()->activeSelf());
    EXPECT_EQ(gps->getRouteOrigin(), test::Game::truck()->transform()) << "the parked truck is where routes start";

    // A chosen place is kept in the profile and leads the route worker.
    gps->setUserTarget({someId, "child"});
    ProfileStore* profile = ProfileManager::currentStore();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getString(GpsNavigator::targetIdKey, ""), someId);
    EXPECT_EQ(profile->getString(GpsNavigator::targetChildKey, ""), "child");
    EXPECT_EQ(gps->getTargetPlace(), (PlaceRef{someId, "child"}));
    // That record is no map point: there is nothing to lead to, and the route stays empty.

    // The transport depot at the end of the depot road: the GPS routes there along the roads.
    TransportCompanyDepot* depot = TransportCompanyDepot::instance;
    ASSERT_NE(depot, nullptr) << "the built-in map has the depot";
    const float farthest = (depot->transform()->position() - test::Game::truck()->transform()->position()).magnitude();
    ASSERT_GT(farthest, 100.0f);
    const int before = gps->searches();
    gps->setUserTarget(depot->placeRef());
    EXPECT_TRUE(g.waitFor([&] { return gps->searches() > before; })) << "the worker searches for the new target";
    ASSERT_TRUE(g.waitFor([&] { return gps->getRoutePoints().size() >= 2; })) << "a route to the depot";
    const auto route = gps->getRoutePoints();
    float length = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) length += (route[i] - route[i - 1]).magnitude();
    EXPECT_GT(length, farthest * 0.5f) << "the route runs the roads towards the depot";
    EXPECT_LT((route.back() - depot->transform()->position()).magnitude(), 40.0f) << "and ends at its gate";
    g.w().step(2);
    EXPECT_TRUE(gps->lines->enabled()) << "the route line is drawn";
    gps->clearUserTarget();
    EXPECT_TRUE(gps->getTargetPlace().isEmpty());
}

using engine::Vector3;

namespace {

struct Pixel {
    float r = 0, g = 0, b = 0;
};

// The colour at a world point in the camera's texture (row 0 at the bottom, as the viewport's y).
Pixel pixelAt(engine::Camera& camera, engine::RenderTexture& rt, Vector3 world) {
    const Vector3 v = camera.worldToViewportPoint(world);
    const int x = std::clamp(int(v.x * float(rt.width())), 0, rt.width() - 1);
    const int y = std::clamp(int(v.y * float(rt.height())), 0, rt.height() - 1);
    const float* p = &rt.cpuColor()[(std::size_t(y) * std::size_t(rt.width()) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

bool isClear(const Pixel& p, const engine::Camera& camera) {
    const engine::Color c = camera.backgroundColor();
    return std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) < 0.03f;
}

// The share of the texture's pixels that are not the camera's clear colour.
double drawnShare(const engine::Camera& camera, engine::RenderTexture& rt) {
    const std::vector<float>& px = rt.cpuColor();
    std::size_t drawn = 0, all = px.size() / 4;
    for (std::size_t i = 0; i < all; ++i)
        if (!isClear({px[i * 4], px[i * 4 + 1], px[i * 4 + 2]}, camera)) ++drawn;
    return all ? double(drawn) / double(all) : 0.0;
}

// Every block built, once every placed record has reported.
bool allBlocksBuilt(GpsNavigator& gps) {
    if (gps.blocks()->runningTasks() != 0) return false;
    for (const auto& [id, record] : WorldMapStore::instance->preObjects) {
        auto block = gps.blocks()->findBlock(gps.blocks()->blockCellOf(record->pos.toVector3()));
        if (!block || !block->isBuilt()) return false;
    }
    return true;
}

// A point on the middle of a road near `near` (scene frame), from the roads streamed in.
std::optional<Vector3> roadPointNear(Vector3 near) {
    std::optional<Vector3> best;
    for (RoadElement* road : engine::findObjectsOfType<RoadElement>()) {
        if (road->pathPoints.size() < 3) continue;
        const Vector3 p = road->pathPoints[road->pathPoints.size() / 2];
        if (!best || (p - near).magnitude() < (*best - near).magnitude()) best = p;
    }
    return best;
}

}  // namespace

// The map screen's picture: every road cell's block carries the roads' GPS meshes (bounds that
// enclose its vertices, so culling keeps it), and the map camera draws them over its ground, with the
// player's marker where the player stands.
TEST(GpsGameTest, TheMapShowsTheRoadsAndThePlayersMarker) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    ASSERT_NE(gps, nullptr);
    ASSERT_TRUE(g.waitFor([&] { return allBlocksBuilt(*gps); }));

    int roads = 0;
    for (const auto& [id, record] : WorldMapStore::instance->preObjects) {
        if (record->uid != RoadContent::roadUid && record->uid != RoadContent::crossingUid) continue;
        ++roads;
        auto block = gps->blocks()->findBlock(gps->blocks()->blockCellOf(record->pos.toVector3()));
        EXPECT_GT(block->vertexCount(), 0u) << "the block of road " << id << " has its GPS mesh";
        const engine::Bounds b = block->blockBounds();
        EXPECT_GT(b.size().x, 0.0f) << id;
        EXPECT_GT(b.size().z, 0.0f) << id;
    }
    ASSERT_GT(roads, 3) << "the built-in map has its roads";
    ASSERT_TRUE(gps->blocks()->hasBounds()) << "road blocks grow the map's bounds";

    const int gpsLayer = engine::LayerMask::nameToLayer("GPS");
    int drawable = 0;
    for (engine::MeshFilter* f : gps->gameObject()->getComponentsInChildren<engine::MeshFilter>(true)) {
        if (f->gameObject()->name() != "GPSBlock" || f->gameObject()->layer() != gpsLayer) continue;
        const auto mesh = f->sharedMesh();
        ASSERT_NE(mesh, nullptr);
        if (mesh->vertices().empty()) continue;
        ++drawable;
        const engine::Bounds local = mesh->bounds();
        for (Vector3 v : mesh->vertices())
            ASSERT_TRUE(local.contains(v) || (local.closestPoint(v) - v).magnitude() < 1e-3f) << "mesh bounds enclose the vertices";
        auto* renderer = f->getComponent<engine::Renderer>();
        EXPECT_GT(renderer->bounds().size().x, 0.0f);
        EXPECT_GT(renderer->bounds().size().z, 0.0f);
    }
    EXPECT_GT(drawable, 0) << "GPS blocks with roads to draw";

    g.tap(engine::KeyCode::N);
    ASSERT_TRUE(MapScreen::instance && MapScreen::instance->isOpen());
    g.w().step(3);
    MapCamera* cam = MapCamera::instance;
    ASSERT_NE(cam, nullptr);
    engine::Camera* camera = cam->getComponent<engine::Camera>();
    camera->render();
    auto rt = camera->targetTexture();
    ASSERT_NE(rt, nullptr);
    ASSERT_EQ(rt.get(), MapScreen::instance->image->texture().get()) << "the texture the map screen shows";

    const Vector3 player = Player::instance->transform()->position();
    const std::optional<Vector3> road = roadPointNear(player);
    ASSERT_TRUE(road) << "a road streamed in near the player";
    ASSERT_LT((*road - player).magnitude(), cam->getOrthographicSize()) << "within the map's view";
    const Pixel onRoad = pixelAt(*camera, *rt, *road);
    EXPECT_FALSE(isClear(onRoad, *camera)) << "a road is drawn on the map's ground at " << road->x << ", " << road->z;
    const Pixel marker = pixelAt(*camera, *rt, player);
    EXPECT_GT(marker.g, marker.r + 0.2f) << "the player's green marker where the player stands";
    const double share = drawnShare(*camera, *rt);
    EXPECT_GT(share, 0.01) << "roads cover a part of the map";
    EXPECT_LT(share, 0.9) << "and the ground shows between them";

    // The map screen's texts are wired to the labels inside their buttons (made under an inactive
    // template, so they are looked up among inactive children too).
    ASSERT_TRUE(MapScreen::instance->contractView);
    EXPECT_TRUE(MapScreen::instance->contractView->moreTimeText);
    ASSERT_NE(ContractResultWindow::instance, nullptr);
    EXPECT_TRUE(ContractResultWindow::instance->videoAdBonusEarnText);
    EXPECT_TRUE(ContractResultWindow::instance->videoAdBonusXPText);

    // The places on the map carry their names.
    ASSERT_TRUE(g.waitFor([&] { return !engine::findObjectsOfType<MapPointButton>().empty(); }, 30.0));
    for (MapPointButton* b : engine::findObjectsOfType<MapPointButton>()) {
        if (!b->point) continue;
        ASSERT_TRUE(b->label) << b->gameObject()->name();
        EXPECT_EQ(b->label->text(), b->point->displayName()) << b->gameObject()->name();
        EXPECT_FALSE(b->label->text().empty()) << b->gameObject()->name();
        EXPECT_TRUE(b->label->gameObject()->activeInHierarchy()) << b->gameObject()->name();
    }
}

// Driving, the cluster shows the GPS camera's picture: heading up over the truck, the truck's arrow
// in the middle, the roads and the route line around it.
TEST(GpsGameTest, TheDrivingDisplayShowsTheHeadingUpGpsView) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    ASSERT_TRUE(g.waitFor([&] { return allBlocksBuilt(*gps); }));
    DrivableVehicle* truck = test::Game::truck();
    truck->enterAsPlayer();
    TransportCompanyDepot* depot = TransportCompanyDepot::instance;
    ASSERT_NE(depot, nullptr);
    gps->setUserTarget(depot->placeRef());
    ASSERT_TRUE(g.waitFor([&] { return gps->getRoutePoints().size() >= 2 && gps->lines->enabled(); })) << "a route to the depot";
    g.w().step(3);

    ASSERT_NE(HudIndicatorPanel::instance, nullptr);
    engine::GameObject* cluster = HudIndicatorPanel::instance->drivingView.get();
    ASSERT_TRUE(cluster && cluster->activeInHierarchy()) << "the driving cluster shows";
    engine::RawImage* view = nullptr;
    for (engine::RawImage* image : cluster->getComponentsInChildren<engine::RawImage>(false))
        if (image->gameObject()->name() == "Picture") view = image;
    ASSERT_NE(view, nullptr) << "the cluster's GPS view";
    GpsCamera* gpsCamera = GpsCamera::instance;
    ASSERT_NE(gpsCamera, nullptr);
    engine::Camera* camera = gpsCamera->getComponent<engine::Camera>();
    ASSERT_TRUE(camera->enabled()) << "the GPS camera draws while its view shows";
    ASSERT_NE(view->texture(), nullptr);
    ASSERT_EQ(view->texture().get(), camera->targetTexture().get());

    // Heading up: the top of the view is where the truck heads over the ground.
    Vector3 heading = truck->transform()->forward();
    heading.y = 0.0f;
    EXPECT_GT(Vector3::dot(camera->transform()->up(), heading.normalized()), 0.99f);
    EXPECT_GT(Vector3::dot(camera->transform()->forward(), Vector3::down()), 0.99f) << "looking down";

    camera->render();
    auto rt = camera->targetTexture();
    const Pixel middle = pixelAt(*camera, *rt, truck->transform()->position());
    EXPECT_GT(middle.r, middle.g + 0.2f) << "the truck's orange arrow in the middle";
    EXPECT_GT(drawnShare(*camera, *rt), 0.03) << "the roads and the route around the truck";
    const auto route = gps->getRoutePoints();
    const Vector3 ahead = gps->transform()->transformPoint(route[std::min<std::size_t>(route.size() - 1, 3)]);
    if ((ahead - truck->transform()->position()).magnitude() < camera->orthographicSize() * 0.8f) {
        const Pixel line = pixelAt(*camera, *rt, ahead);
        EXPECT_GT(line.b, line.r + 0.2f) << "the blue route line near the truck";
    }
}
