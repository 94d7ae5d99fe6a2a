// The editor's placement tools on the real templates: the road extend handle lays exactly one road
// per committed drag and never onto a connected piece, a drop on open ground lays a node and a road,
// the palette places new objects under the pointer (in front of the camera above the horizon), and a
// duplicated road brings copies of its pieces' owners that link to each other.
#include <gtest/gtest.h>

#include <cmath>

#include "core/runtime/MainThreadDispatcher.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "editor/LandmarkPoint.h"
#include "engine/render/MeshRenderer.h"
#include "environment/traffic/TrafficLight.h"
#include "world/objects/Variants.h"
#include "environment/traffic/TrafficLightGroup.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/roads/RoadElement.h"
#include "world/roads/RoadExtendHandle.h"
#include "world/roads/RoadMeshBender.h"
#include "world/sections/ObjectPalette.h"
#include "world/sections/RoadPiece.h"
#include "world/sections/WorldSection.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TerrainData.h"
#include "tests/world/terrain/TerrainTestWorld.h"
#include "world/terrain/ElevationSkirt.h"
#include "world/terrain/TerrainTile.h"

using namespace engine;

namespace {

struct PlacementWorld {
    test::TestWorld w;
    WorldMapStore* store = nullptr;
    EditorSelection* selection = nullptr;
    Camera* camera = nullptr;
    PlacementWorld() {
        GameObject* root = w.create("World");
        root->setActive(false);
        root->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        selection = root->addComponent<EditorSelection>();
        store = root->addComponent<WorldMapStore>();
        root->setActive(true);
        GameObject* cam = w.create("Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        cam->transform()->setPositionAndRotation({0, 150, 0}, Quaternion::euler(90, 0, 0));
        w.step(1);
    }
    WorldSection* place(const char* uid, Vector3 at, float yaw = 0) {
        WorldObject* tpl = store->findTemplate(uid);
        EXPECT_NE(tpl, nullptr) << uid;
        if (!tpl) return nullptr;
        auto* s = dynamic_cast<WorldSection*>(store->placeNewObject(tpl, at, Quaternion::euler(0, yaw, 0)));
        w.step(2);
        return s;
    }
    static RoadPiece* pieceOf(WorldSection* s) { return s && !s->rs.empty() ? s->rs.front().get() : nullptr; }
    static RoadExtendHandle* handleOf(RoadPiece* p) {
        return p && p->outPoint ? p->outPoint->getComponent<RoadExtendHandle>() : nullptr;
    }
    Vector2 screenOf(Vector3 p) const {
        const Vector3 s = camera->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    int roads() const {
        int n = 0;
        for (const auto& [id, o] : store->loadedObjects)
            if (dynamic_cast<RoadElement*>(o.get())) ++n;
        return n;
    }
};

}  // namespace

TEST(RoadExtendHandleTest, PassingOverAFreePieceBridgesOnceAndAConnectedPieceTakesNoRoad) {
    PlacementWorld pw;
    RoadPiece* a = PlacementWorld::pieceOf(pw.place("RoadEnd", {0, 0, 0}));
    RoadPiece* b = PlacementWorld::pieceOf(pw.place("RoadEnd", {40, 0, 0}, 180));
    RoadPiece* c = PlacementWorld::pieceOf(pw.place("RoadEnd", {0, 0, 40}));
    ASSERT_TRUE(a && b && c);
    RoadExtendHandle* h = PlacementWorld::handleOf(a);
    ASSERT_NE(h, nullptr) << "every piece carries its extend handle in the editor";

    h->beginAt(pw.screenOf(a->transform()->position()));
    // Several drag steps over b: one road, then the drag is committed.
    for (int i = 0; i < 4; ++i) h->dragTo(pw.screenOf(b->transform()->position()) + Vector2(float(i), 0));
    EXPECT_TRUE(h->committed());
    EXPECT_EQ(pw.roads(), 1);
    EXPECT_EQ(h->drop(pw.screenOf({40, 0, 20})), nullptr) << "the drop of a committed drag lays nothing more";
    EXPECT_EQ(pw.roads(), 1);
    ASSERT_NE(a->getLinkA() ? a->getLinkA() : a->getLinkB(), nullptr);
    EXPECT_TRUE(a->isConnected());
    EXPECT_TRUE(b->isConnected());

    // From c over the connected b: nothing; a drag from the connected a does nothing at all.
    RoadExtendHandle* hc = PlacementWorld::handleOf(c);
    hc->beginAt(pw.screenOf(c->transform()->position()));
    hc->dragTo(pw.screenOf(b->transform()->position()));
    EXPECT_FALSE(hc->committed());
    EXPECT_EQ(pw.roads(), 1);
    EXPECT_FALSE(c->bridgeTo(b)) << "a connected piece refuses a second road";
    EXPECT_FALSE(c->bridgeTo(c));
    h->beginAt(pw.screenOf(a->transform()->position()));
    EXPECT_FALSE(h->dragging());
}

TEST(RoadExtendHandleTest, ADropOnOpenGroundLaysANodeOneMetreUpFacingAwayAndOneRoad) {
    PlacementWorld pw;
    RoadPiece* a = PlacementWorld::pieceOf(pw.place("RoadEnd", {0, 0, 0}, 90));
    ASSERT_NE(a, nullptr);
    RoadExtendHandle* h = PlacementWorld::handleOf(a);
    ASSERT_NE(h, nullptr);
    h->beginAt(pw.screenOf({0, 0, 0}));
    h->dragTo(pw.screenOf({15, 0, 0}));
    WorldObject* node = h->drop(pw.screenOf({30, 0, 0}));
    ASSERT_NE(node, nullptr);
    EXPECT_LT(Vector3::distance(node->transform()->position(), {30, 1, 0}), 0.05f);
    EXPECT_EQ(pw.roads(), 1);
    RoadPiece* n = PlacementWorld::pieceOf(dynamic_cast<WorldSection*>(node));
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->intermadiate);
    EXPECT_NE(n->getLinkB(), nullptr) << "the new road ends at the new node";
    // The node's piece direction runs on along the road, away from the piece it came from.
    EXPECT_GT(Vector3::dot(n->pieceDirection(), Vector3(1, 0, 0)), 0.99f);
    pw.w.step(3);
    RoadElement* road = n->getLinkB();
    EXPECT_GE(road->pathPoints.size(), 10u) << "the road is laid out along its curve";

    // The node is free at its other side: a second drag from it lays the next road of the chain.
    RoadExtendHandle* hn = PlacementWorld::handleOf(n);
    ASSERT_NE(hn, nullptr);
    hn->beginAt(pw.screenOf({30, 0, 0}));
    EXPECT_NE(hn->drop(pw.screenOf({60, 0, 10})), nullptr);
    EXPECT_EQ(pw.roads(), 2);
    EXPECT_TRUE(n->isConnected());
}

TEST(ObjectPaletteTest, ADropLandsUnderThePointerOrInFrontOfTheCameraAboveTheHorizon) {
    PlacementWorld pw;
    // Straight down onto the level plane.
    Vector3 p = ObjectPaletteItem::pointerToWorld(Ray({5, 20, 7}, {0, -1, 0}), nullptr);
    EXPECT_LT(Vector3::distance(p, {5, 0, 7}), 1e-4f);
    // Above the horizon: ahead of the camera on the plane, never behind it or at infinity.
    p = ObjectPaletteItem::pointerToWorld(Ray({5, 20, 7}, Vector3(0, 0.5f, 1).normalized()), nullptr);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 7.0f + ObjectPaletteItem::horizonDropDistance, 1e-3f);

    // Dragging a crossing from the palette places it under the pointer and selects it at the drop.
    auto* item = pw.w.create("Entry")->addComponent<ObjectPaletteItem>();
    item->baseObject = pw.store->findTemplate("RoadCrossing");
    ASSERT_TRUE(item->baseObject);
    WorldObject* placed = item->beginAt(pw.screenOf({10, 0, 10}));
    ASSERT_NE(placed, nullptr);
    item->dragTo(pw.screenOf({20, 0, 10}));
    EXPECT_EQ(item->endAt(pw.screenOf({20, 0, 12})), placed);
    EXPECT_NEAR(placed->transform()->position().x, 20.0f, 0.05f);
    EXPECT_NEAR(placed->transform()->position().z, 12.0f, 0.05f);
    EXPECT_TRUE(pw.selection->isSelected(placed));
    EXPECT_NE(pw.store->getRecord(placed->id), nullptr) << "the placed object has its record in the map";
}

TEST(EditorDuplicateTest, ACopiedRoadBringsCopiesOfItsPiecesThatLinkToEachOther) {
    PlacementWorld pw;
    RoadPiece* a = PlacementWorld::pieceOf(pw.place("RoadEnd", {0, 0, 0}, 90));
    RoadPiece* b = PlacementWorld::pieceOf(pw.place("RoadEnd", {40, 0, 0}, -90));
    ASSERT_TRUE(a && b && a->bridgeTo(b));
    pw.w.step(2);
    RoadElement* road = a->getLinkA() ? a->getLinkA() : a->getLinkB();
    ASSERT_NE(road, nullptr);
    const auto copies = pw.store->duplicateObjects({road});
    ASSERT_EQ(copies.size(), 3u) << "the road and the owners of its two pieces";
    auto* copy = dynamic_cast<RoadElement*>(copies[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id, road->id);
    RoadPiece* s = copy->getStartPiece();
    RoadPiece* e = copy->getEndPiece();
    ASSERT_TRUE(s && e);
    EXPECT_NE(s, a);
    EXPECT_NE(s, b);
    EXPECT_NE(e, a);
    EXPECT_NE(e, b);
    EXPECT_TRUE(s->getLinkA() == copy || s->getLinkB() == copy) << "the copied pieces link to the copy";
    EXPECT_EQ(pw.roads(), 2);
}

// A road laid along a hillside in the editor follows the ground along its centre line but stays level
// across; its skirt outline is bent along it, and the ground under and beside the road is brought to
// the road's height (no slope cutting through the carriageway), while the ground far from it keeps
// its sculpted height.
TEST(RoadSkirtTest, ARoadAlongAHillsideBringsTheGroundBesideItToItsHeight) {
    test::TerrainWorld t(true);
    GameObject* storeObject = t.w.create("World");
    storeObject->setActive(false);
    WorldMapStore* store = storeObject->addComponent<WorldMapStore>();
    storeObject->setActive(true);
    t.w.step(1);
    TerrainManager* manager = t.manager;
    TerrainTile* tile = manager->ensureTile({0, 0});
    ASSERT_NE(tile, nullptr);
    // The hillside rises 0.3 m per metre towards +z (samples every 3.125 m, heights over 50 m).
    Array2D<float> hill(33, 33);
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 33; ++c) hill(r, c) = 0.3f * 3.125f * float(r) / 50.0f;
    manager->applyHeights(Bounds({50, 0, 50}, {100, 0, 100}), &hill);
    manager->applyElevationRefresh();
    const auto heightAt = [&](int x, int z) { return tile->data()->getHeights(x, z, 1, 1)(0, 0) * 50.0f; };
    ASSERT_NEAR(heightAt(16, 17), 0.3f * 53.125f, 0.01f);

    auto place = [&](const char* uid, Vector3 at, float yaw) {
        WorldObject* tpl = store->findTemplate(uid);
        auto* section = tpl ? dynamic_cast<WorldSection*>(store->placeNewObject(tpl, at, Quaternion::euler(0, yaw, 0))) : nullptr;
        t.w.step(2);
        return PlacementWorld::pieceOf(section);
    };
    RoadPiece* a = place("RoadEnd", {15, 15, 50}, 90);
    RoadPiece* b = place("RoadEnd", {85, 15, 50}, -90);
    ASSERT_TRUE(a && b);
    auto* road = dynamic_cast<RoadElement*>(store->placeNewObject(a->getRoadTemplate(), {50, 15, 50}, Quaternion::identity()));
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(road->elevations.size(), 1u) << "the road carries its skirt";
    ElevationSkirt* skirt = road->elevations.front().get();
    ASSERT_NE(skirt, nullptr);
    auto* outline = skirt->getComponent<MeshFilter>();
    ASSERT_NE(outline, nullptr);
    road->connect(a, b);
    // Laid out, with its bent outline in place and a refresh of the ground asked for; the editor's
    // frame (with a camera) applies it.
    auto bent = [&] { return outline->sharedMesh() && outline->sharedMesh()->vertexCount() > 12; };
    ASSERT_TRUE(t.waitFor([&] { return road->dirt == 0 && bent() && manager->refreshPending; }))
        << "dirt " << road->dirt << ", bent " << bent() << ", pending " << manager->refreshPending;
    manager->applyElevationRefresh();
    ASSERT_GE(road->pathPoints.size(), 2u);
    EXPECT_GT(skirt->bounds.size().x, 200.0f) << "the skirt reaches out from the bent outline";

    const auto roadHeightAt = [&](float x) {
        Vector3 best = road->pathPoints.front();
        for (Vector3 p : road->pathPoints)
            if (std::fabs(p.x - x) < std::fabs(best.x - x)) best = p;
        return best.y;
    };
    // Columns 8, 16 and 24 are x = 25, 50 and 75; rows 15 and 17 lie 3 m to either side of the road.
    for (int column : {8, 16, 24}) {
        const float x = float(column) * 3.125f, want = roadHeightAt(x);
        EXPECT_NEAR(want, 15.0f, 0.5f) << "the road lies on the hillside at x = " << x;
        EXPECT_NEAR(heightAt(column, 16), want, 0.3f) << "under the road at x = " << x;
        EXPECT_NEAR(heightAt(column, 17), want, 0.3f) << "uphill beside the road at x = " << x;
        EXPECT_NEAR(heightAt(column, 15), want, 0.3f) << "downhill beside the road at x = " << x;
    }
    EXPECT_NEAR(heightAt(16, 32), 30.0f, 0.5f) << "50 m away the ground keeps its own height";
}

// The crossing's lights form a group the inspector edits. A crossing stored before the group existed
// (its record holds no values for it) runs its lights exactly as it always did: north-south and
// east-west take turns, 12 s green and 3 s yellow each, the second pair starting 15 s in. Values
// the group stored come back with the record.
TEST(CrossingLightsTest, ARecordWithoutTheGroupKeepsTheOldTimingsAndTheGroupsOwnValuesComeBack) {
    PlacementWorld pw;
    WorldSection* a = pw.place("RoadCrossing", {0, 0, 0});
    ASSERT_NE(a, nullptr);
    auto* group = a->gameObject()->getComponentInChildren<TrafficLightGroup>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getIcon(), OptionIcon::Semaphore) << "the inspector gives it its section";
    ASSERT_EQ(group->lights().size(), 4u);
    auto record = [](WorldSection* s) {
        auto m = std::make_shared<MemoryStream>();
        BinaryWriter writer(*m);
        s->save(writer, nullptr);
        m->seek(0);
        return m;
    };
    // The record an older game wrote: the same crossing without the group among its options.
    auto options = a->os;
    std::erase_if(a->os, [&](const auto& o) { return o.get() == group; });
    auto old = record(a);
    a->os = options;

    struct Expected {
        float go, wait, stop, base;
    };
    const Expected before[4] = {{12, 3, 15, 0}, {12, 3, 15, 15}, {12, 3, 15, 0}, {12, 3, 15, 15}};
    auto lightsOf = [](WorldSection* s) { return s->gameObject()->getComponentsInChildren<TrafficLight>(); };
    WorldSection* b = pw.place("RoadCrossing", {200, 0, 0});
    ASSERT_NE(b, nullptr);
    // Placed (its record written and read back while it is still switched off) and then loaded
    // from the old record, the crossing runs the old timings.
    {
        BinaryReader reader(*old);
        b->load(reader);
    }
    b->activate();
    const auto lights = lightsOf(b);
    ASSERT_EQ(lights.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(lights[i]->goDuration, before[i].go);
        EXPECT_FLOAT_EQ(lights[i]->waitDuration, before[i].wait);
        EXPECT_FLOAT_EQ(lights[i]->stopDuration, before[i].stop);
        EXPECT_FLOAT_EQ(lights[i]->baseTime, before[i].base);
    }

    // A longer green for the north-south pair, stored by the group, comes back: its turn lasts 23 s,
    // so the other pair waits that long.
    group->lights()[0]->green = 20.0f;
    group->lights()[2]->green = 20.0f;
    auto stored = record(a);
    {
        BinaryReader reader(*stored);
        b->load(reader);
    }
    b->activate();
    EXPECT_FLOAT_EQ(lights[0]->goDuration, 20.0f);
    EXPECT_FLOAT_EQ(lights[1]->stopDuration, 23.0f);
    EXPECT_FLOAT_EQ(lights[1]->baseTime, 23.0f);
}

// The town house's looks and its door's landmark go into its record and come back from it.
TEST(TownHouseTest, TheChosenWallsRoofAndDoorPlaceComeBackWithTheRecord) {
    PlacementWorld pw;
    WorldSection* a = pw.place("TownHouse", {0, 0, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->section, SectionKind::Building);
    auto* walls = a->gameObject()->getComponentInChildren<MaterialVariantObject>();
    auto* roofs = a->gameObject()->getComponentInChildren<VariantObject>();
    auto* door = a->gameObject()->getComponentInChildren<LandmarkPoint>();
    ASSERT_TRUE(walls && roofs && door);
    walls->choose(2);
    roofs->choose(1, true);
    door->moveBy({3, 0, 0});
    auto m = std::make_shared<MemoryStream>();
    BinaryWriter writer(*m);
    a->save(writer, nullptr);
    m->seek(0);

    WorldSection* b = pw.place("TownHouse", {100, 0, 0});
    ASSERT_NE(b, nullptr);
    BinaryReader reader(*m);
    b->load(reader);
    b->activate();
    EXPECT_EQ(b->gameObject()->getComponentInChildren<MaterialVariantObject>()->choice, 2);
    EXPECT_EQ(b->gameObject()->getComponentInChildren<VariantObject>()->choice, 1);
    EXPECT_LT(Vector3::distance(b->gameObject()->getComponentInChildren<LandmarkPoint>()->transform()->localPosition(), {3, 0, 5.5f}),
              1e-3f);
    auto* renderer = b->transform()->find("Walls")->gameObject()->getComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterials()[0], walls->group.materials[2]);
}
