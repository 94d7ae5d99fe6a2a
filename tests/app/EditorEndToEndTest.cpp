// A map made in the world editor of the running game and then played: a new map from the catalogue,
// opened in the "Editor" scene, two roads laid with the road extend handle, a building dropped from
// the palette and the start points placed, saved with the editor's save; then played in "Game",
// where the starter truck drives along the new road. The second case goes the player's way, through
// the main menu and the map list, and plays the map after the game has started again.
#include <gtest/gtest.h>

#include <cmath>

#include "core/runtime/MapOrigin.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/app/GameFixture.h"
#include "tests/app/RoadDriving.h"
#include "tests/support/UiDriver.h"
#include "engine/ui/Text.h"
#include "ui/MapListItem.h"
#include "ui/MapListScreen.h"
#include "ui/MenuNavigator.h"
#include "core/input/InputManager.h"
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

// In the opened editor: a view from high above the building site, straight down; a road end facing
// east and two drags from the handles that lay two roads through two new nodes; a building from the
// palette north of the road; the start points on the first road.
void layTwoRoadsAndABuilding(test::Game& g) {
    WorldMapStore* store = WorldMapStore::instance;
    ASSERT_NE(store, nullptr);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->transform()->setPositionAndRotation({60, 220, 0}, Quaternion::euler(90, 0, 0));
    g.w().step(1);

    WorldObject* end = store->placeNewObject(store->findTemplate("RoadEnd"), {0, 0, 0}, Quaternion::euler(0, 90, 0));
    ASSERT_NE(end, nullptr);
    g.w().step(2);
    WorldObject* n1 = extend(g, pieceOf(end), {60, 0, 0});
    ASSERT_NE(n1, nullptr) << "the first road's node";
    WorldObject* n2 = extend(g, pieceOf(n1), {120, 0, 0});
    ASSERT_NE(n2, nullptr) << "the second road's node";
    EXPECT_EQ(roadRecords(), 2);

    auto* entry = g.w().create("PaletteEntry")->addComponent<ObjectPaletteItem>();
    entry->baseObject = store->findTemplate("Building");
    ASSERT_TRUE(entry->baseObject);
    ASSERT_NE(entry->beginAt(screenOf({60, 0, 40})), nullptr);
    WorldObject* building = entry->endAt(screenOf({60, 0, 40}));
    ASSERT_NE(building, nullptr);
    ASSERT_NE(store->placeNewObject(store->findTemplate("VehicleStart"), {40, 1.5f, 0}, Quaternion::euler(0, 90, 0)), nullptr);
    ASSERT_NE(store->placeNewObject(store->findTemplate("PlayerStart"), {40, 1.5f, -6}, Quaternion::identity()), nullptr);
    g.w().step(5);
}

// In the game on that map: the roads stream in, the truck is lined up at the saved vehicle start
// (the profile's truck last stood on another map) and driven east along the new road.
void driveTheNewRoad(test::Game& g) {
    ASSERT_TRUE(g.waitFor(test::roadsStreamedIn)) << "the new roads stream in with their surface";
    g.w().stepSeconds(3.0);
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

// Yes to the profile's question (it last played another map) until the game plays.
bool playsAfterYes(test::Game& g, test::UiDriver& ui) {
    return g.waitFor([&] {
        if (MessageDialog::instance && MessageDialog::instance->isShown()) ui.click("MessageDialog/View/Panel/Buttons/YES");
        return sceneIs("Game") && g.playing();
    });
}

}  // namespace

TEST(EditorEndToEndTest, AMapMadeInTheEditorIsSavedPlayedAndItsNewRoadDriven) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    const int width = engine::Screen::width(), height = engine::Screen::height();

    auto map = MapCatalog::getInstance().createMapFolder("Editor made");
    MapCatalog::getInstance().editMap(map);
    ASSERT_TRUE(g.waitFor(editorLoaded)) << "the editor opens the new map";
    WorldMapStore* store = WorldMapStore::instance;
    ASSERT_TRUE(EditorSelection::editorRunning());
    ASSERT_NO_FATAL_FAILURE(layTwoRoadsAndABuilding(g));
    const std::size_t records = store->preObjects.size();

    ASSERT_TRUE(saveEditedMap()) << "the editor's save writes the map";
    const auto saved = FileSystem::readAllBytes(map->getFullPath() / "map.dat");
    ASSERT_TRUE(saved);
    EXPECT_GT(saved->size(), 24u);

    // Play it.
    MapCatalog::getInstance().selectMap(map);
    test::UiDriver ui(g.w());
    ASSERT_TRUE(playsAfterYes(g, ui)) << "the game loads the new map with the starter truck";
    EXPECT_FALSE(EditorSelection::editorRunning());
    EXPECT_EQ(MapCatalog::getInstance().currentMap, map);
    EXPECT_EQ(WorldMapStore::instance->preObjects.size(), records) << "every placed object was saved";
    // Each scene's quality manager scales the screen from its native size: the round trip through
    // the editor leaves the picture as large as it was.
    EXPECT_EQ(engine::Screen::width(), width);
    EXPECT_EQ(engine::Screen::height(), height);
    driveTheNewRoad(g);
}

// A second map as a player makes it: the main menu's world editor entry, a new map in the list, the
// editor on it, Ctrl+S; then the game starts again on the same data folder, lists the map, plays it
// and drives its road.
TEST(EditorEndToEndTest, AMapMadeFromTheMainMenuIsListedAfterARestartAndPlayed) {
    auto game = std::make_unique<test::Game>();
    ASSERT_TRUE(game->waitFor([&] { return game->playing(); }));
    game->w().step(2);
    std::string uid;
    {
        test::Game& g = *game;
        test::UiDriver ui(g.w());
        ASSERT_TRUE(ui.click("Menus/MainMenu/Editor"));
        g.w().step();
        MapListScreen* list = MapListScreen::instance;
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isShown());
        EXPECT_TRUE(list->createButton->activeInHierarchy()) << "the world editor's list creates maps";
        EXPECT_TRUE(InputManager::instance->lockControls) << "the player waits while the list is up";
        // Escape goes back to the main menu and gives the controls back.
        g.tap(KeyCode::Escape);
        EXPECT_FALSE(list->isShown());
        EXPECT_TRUE(MenuNavigator::instance->isShown(MenuNavigator::mainMenu));
        EXPECT_FALSE(InputManager::instance->lockControls);

        ASSERT_TRUE(ui.click("Menus/MainMenu/Editor"));
        g.w().step();
        ASSERT_TRUE(ui.click("MapListScreen/Screen/New"));
        ASSERT_TRUE(ui.type("TextInputDialog/Screen/Panel/Input", "Second map"));
        ASSERT_TRUE(ui.click("TextInputDialog/Screen/Panel/Confirm"));
        ASSERT_NE(list->selected, nullptr);
        uid = list->selected->uid;
        ASSERT_TRUE(ui.click("MapListScreen/Screen/Selected/Edit"));
        ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
        ASSERT_TRUE(g.waitFor(editorLoaded)) << "the editor opens the new map";
        EXPECT_EQ(MapCatalog::getInstance().getCurrentMap()->uid, uid);
        EXPECT_NE(MapCatalog::getInstance().currentMapUid(), uid) << "the career stays on the map it plays on";
        EXPECT_FALSE(InputManager::instance->lockControls);
        ASSERT_NO_FATAL_FAILURE(layTwoRoadsAndABuilding(g));

        g.w().input().pressKey(KeyCode::LeftControl);
        g.tap(KeyCode::S);
        g.w().input().releaseKey(KeyCode::LeftControl);
        EXPECT_TRUE(g.w().logContains("Map saved"));
        const auto saved = FileSystem::readAllBytes(MapCatalog::getInstance().getCurrentMap()->getFullPath() / "map.dat");
        ASSERT_TRUE(saved);
        EXPECT_GT(saved->size(), 24u);
    }

    // The game process ends and starts again on the same data folder.
    std::shared_ptr<test::TempDir> folder = game->folder;
    game.reset();
    test::Game g(folder);
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); })) << "the game starts on the first map";
    g.w().step(2);
    test::UiDriver ui(g.w());
    ASSERT_TRUE(ui.click("Menus/MainMenu/Editor"));
    g.w().step(2);
    MapListItem* row = nullptr;
    for (MapListItem* item : findObjectsOfType<MapListItem>())
        if (item->map() && item->map()->uid == uid) row = item;
    ASSERT_NE(row, nullptr) << "the map made in the editor is listed after the restart";
    EXPECT_EQ(row->nameText->text(), "Second map");
    ui.clickAt(test::UiDriver::screenCentre(row->gameObject()));
    ASSERT_NE(MapListScreen::instance->selected, nullptr);
    EXPECT_EQ(MapListScreen::instance->selected->uid, uid);
    ASSERT_TRUE(ui.click("MapListScreen/Screen/Selected/Play"));
    ASSERT_TRUE(playsAfterYes(g, ui)) << "the game loads the map made in the editor";
    EXPECT_EQ(MapCatalog::getInstance().currentMapUid(), uid);
    EXPECT_FALSE(InputManager::instance->lockControls);
    driveTheNewRoad(g);
}
