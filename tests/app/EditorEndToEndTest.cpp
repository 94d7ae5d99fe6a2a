// A map made in the world editor of the running game and then played: a new map from the catalogue,
// opened in the "Editor" scene, two roads laid with the road extend handle, a building dropped from
// the palette and the start points placed, saved with the editor's save; then played in "Game",
// where the starter truck drives along the new road.
#include <gtest/gtest.h>

#include <cmath>

#include "core/runtime/MapOrigin.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Camera.h"
#include "tests/app/GameFixture.h"
#include "tests/app/RoadDriving.h"
#include "tests/support/UiDriver.h"
#include "ui/MapLoadScreen.h"
#include "ui/MessageDialog.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "world/roads/RoadElement.h"
#include "world/roads/RoadExtendHandle.h"
#include "world/sections/ObjectPalette.h"
#include "world/sections/RoadPiece.h"
#include "world/sections/WorldSection.h"

using namespace engine;

namespace {

bool sceneIs(const char* name) { return SceneManager::activeScene().name() == name; }

bool editorLoaded() {
    return sceneIs("Editor") && WorldMapStore::instance && WorldMapStore::instance->finishedLoad &&
           MapLoadScreen::instance && !MapLoadScreen::instance->isLoading();
}

Vector2 screenOf(Vector3 p) {
    const Vector3 s = Camera::main()->worldToScreenPoint(p);
    return {s.x, s.y};
}

RoadPiece* pieceOf(WorldObject* o) {
    auto* s = dynamic_cast<WorldSection*>(o);
    return s && !s->rs.empty() ? s->rs.front().get() : nullptr;
}

RoadExtendHandle* handleOf(RoadPiece* p) {
    return p && p->outPoint ? p->outPoint->getComponent<RoadExtendHandle>() : nullptr;
}

// Drags from a piece's handle to a ground point and drops there; the new node, or null.
WorldObject* extend(test::Game& g, RoadPiece* from, Vector3 to) {
    RoadExtendHandle* h = handleOf(from);
    if (!h) return nullptr;
    h->beginAt(screenOf(from->transform()->position()));
    h->dragTo(screenOf((from->transform()->position() + to) * 0.5f));
    WorldObject* node = h->drop(screenOf(to));
    g.w().step(3);
    return node;
}

int roadRecords() {
    int n = 0;
    for (const auto& [id, o] : WorldMapStore::instance->loadedObjects)
        if (dynamic_cast<RoadElement*>(o.get())) ++n;
    return n;
}

}  // namespace

TEST(EditorEndToEndTest, AMapMadeInTheEditorIsSavedPlayedAndItsNewRoadDriven) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));

    auto map = MapCatalog::getInstance().createMapFolder("Editor made");
    MapCatalog::getInstance().editMap(map);
    ASSERT_TRUE(g.waitFor(editorLoaded)) << "the editor opens the new map";
    WorldMapStore* store = WorldMapStore::instance;
    ASSERT_TRUE(EditorSelection::editorRunning());

    // A view from high above the building site, straight down.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->transform()->setPositionAndRotation({60, 220, 0}, Quaternion::euler(90, 0, 0));
    g.w().step(1);

    // A road end facing east; two drags from the handles lay two roads through two new nodes.
    WorldObject* end = store->placeNewObject(store->findTemplate("RoadEnd"), {0, 0, 0}, Quaternion::euler(0, 90, 0));
    ASSERT_NE(end, nullptr);
    g.w().step(2);
    WorldObject* n1 = extend(g, pieceOf(end), {60, 0, 0});
    ASSERT_NE(n1, nullptr) << "the first road's node";
    WorldObject* n2 = extend(g, pieceOf(n1), {120, 0, 0});
    ASSERT_NE(n2, nullptr) << "the second road's node";
    EXPECT_EQ(roadRecords(), 2);

    // A building from the palette, north of the road; the start points on the first road.
    auto* entry = g.w().create("PaletteEntry")->addComponent<ObjectPaletteItem>();
    entry->baseObject = store->findTemplate("Building");
    ASSERT_TRUE(entry->baseObject);
    ASSERT_NE(entry->beginAt(screenOf({60, 0, 40})), nullptr);
    WorldObject* building = entry->endAt(screenOf({60, 0, 40}));
    ASSERT_NE(building, nullptr);
    ASSERT_NE(store->placeNewObject(store->findTemplate("VehicleStart"), {40, 1.5f, 0}, Quaternion::euler(0, 90, 0)), nullptr);
    ASSERT_NE(store->placeNewObject(store->findTemplate("PlayerStart"), {40, 1.5f, -6}, Quaternion::identity()), nullptr);
    g.w().step(5);
    const std::size_t records = store->preObjects.size();

    ASSERT_TRUE(saveEditedMap()) << "the editor's save writes the map";
    const auto saved = FileSystem::readAllBytes(map->getFullPath() / "map.dat");
    ASSERT_TRUE(saved);
    EXPECT_GT(saved->size(), 24u);

    // Play it.
    MapCatalog::getInstance().selectMap(map);
    test::UiDriver ui(g.w());
    ASSERT_TRUE(g.waitFor([&] {
        if (MessageDialog::instance && MessageDialog::instance->isShown()) ui.click("MessageDialog/View/Panel/Buttons/YES");
        return sceneIs("Game") && g.playing();
    })) << "the game loads the new map with the starter truck";
    EXPECT_FALSE(EditorSelection::editorRunning());
    EXPECT_EQ(MapCatalog::getInstance().currentMap, map);
    EXPECT_EQ(WorldMapStore::instance->preObjects.size(), records) << "every placed object was saved";
    ASSERT_TRUE(g.waitFor(test::roadsStreamedIn)) << "the new roads stream in with their surface";
    g.w().stepSeconds(3.0);

    // The profile's truck last stood on the built-in map: the new map's vehicle start takes it in.
    ASSERT_NE(VehicleFleet::instance, nullptr);
    const auto start = VehicleFleet::instance->starterPlace();
    ASSERT_TRUE(start) << "the saved vehicle start is there";
    EXPECT_NEAR(start->position.x, MapOrigin::worldToLocal(Vector3D(40, 0, 0)).x, 0.5);
    VehicleFleet::instance->lineUpSets(findObjectsOfType<VehicleSet>(), *start, true);
    ASSERT_TRUE(g.waitFor([] {
        for (VehicleSet* set : findObjectsOfType<VehicleSet>())
            if (set->holdingForGround()) return false;
        return true;
    }));
    g.w().stepSeconds(2.0);

    DrivableVehicle* truck = test::Game::truck();
    ASSERT_NE(truck, nullptr);
    const test::RoadDrive d = test::driveOnRoad(g, *truck, 8.0);
    ASSERT_TRUE(d.entered);
    const Vector3D from = d.start, stop = d.end;
    EXPECT_GT(stop.x - from.x, 15.0) << "it drove east along the new road";
    EXPECT_LT(std::fabs(stop.z), 6.0) << "and stayed on it";
    ASSERT_GT(d.grounded, 0);
    EXPECT_GT(d.onRoadShare(), 0.9) << "on the road's own surface";
}
