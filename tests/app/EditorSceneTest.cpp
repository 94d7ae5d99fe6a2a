// The world editor opened from the map catalogue in the running game: the "Editor" scene loads the
// current map on its working copy with terrain and the editor's camera, without player, fleet trucks
// or game time, a save of the built-in map goes to a user map, and Escape asks before going back to
// "Main". The drawn tools screen works through its own buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/text/Localization.h"
#include "editor/EditorCamera.h"
#include "core/runtime/MapOrigin.h"
#include "editor/EditorSelection.h"
#include "editor/LandmarkPoint.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "ui/ObjectIconRenderer.h"
#include "ui/OptionChoicePanels.h"
#include "world/objects/Variants.h"
#include "world/sections/ObjectPalette.h"
#include "world/sections/WorldSection.h"
#include "engine/render/Camera.h"
#include "ui/EditorToolsPanel.h"
#include "ui/ObjectInspectorPanel.h"
#include "engine/ui/InputField.h"
#include "world/objects/WorldObject.h"
#include "world/roads/RoadElement.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/ui/Text.h"
#include "environment/GameClock.h"
#include "tests/app/GameFixture.h"
#include "tests/support/UiDriver.h"
#include "ui/MapLoadScreen.h"
#include "ui/MessageDialog.h"
#include "world/terrain/TerrainBrush.h"
#include "world/terrain/TerrainManager.h"

using engine::KeyCode;

namespace {

bool sceneIs(const char* name) { return engine::SceneManager::activeScene().name() == name; }

bool editorLoaded() {
    return sceneIs("Editor") && WorldMapStore::instance && WorldMapStore::instance->finishedLoad &&
           MapLoadScreen::instance && !MapLoadScreen::instance->isLoading();
}

}  // namespace

TEST(EditorSceneTest, EditingTheBuiltInMapOpensTheEditorOnItsWorkingCopyAndEscapeAsksBeforeGoingBack) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    auto& maps = MapCatalog::getInstance().listMaps();
    ASSERT_FALSE(maps.empty());
    auto map = maps.front();
    const std::filesystem::path mapFile = map->getFullPath() / std::filesystem::path("map.dat");
    const auto mapBytes = engine::FileSystem::readAllBytes(mapFile);

    MapCatalog::getInstance().editMap(map);
    ASSERT_TRUE(g.waitFor(editorLoaded)) << "the editor scene loads the map";
    EXPECT_EQ(WorldMapStore::instance->loadFailure(), "");
    EXPECT_TRUE(EditorSelection::editorRunning());
    EXPECT_NE(EditorCamera::instance, nullptr);
    EXPECT_NE(TerrainBrush::instance, nullptr);
    EXPECT_EQ(Player::instance, nullptr) << "the editor has no player";
    EXPECT_EQ(test::Game::truck(), nullptr) << "nor the fleet's trucks";
    EXPECT_EQ(GameClock::instance, nullptr) << "nor game time";
    ASSERT_NE(TerrainManager::instance, nullptr);
    EXPECT_TRUE(g.waitFor([] { return !TerrainManager::instance->loadedTiles.empty(); }, 60.0))
        << "the map's terrain comes in around the editor's camera";
    // The editor works on the working copy; the map file stays as it was.
    EXPECT_TRUE(engine::FileSystem::isFile(engine::Paths::temporaryCachePath() / "Temp map.dat"));
    EXPECT_EQ(engine::FileSystem::readAllBytes(mapFile), mapBytes);

    // Escape asks; no stays in the editor.
    g.tap(KeyCode::Escape);
    ASSERT_NE(MessageDialog::instance, nullptr);
    ASSERT_TRUE(MessageDialog::instance->isShown());
    EXPECT_EQ(MessageDialog::instance->text->text(), Localization::translate("ask_leave_editor"));
    g.tap(KeyCode::Escape);  // the dialog's cancel answers no
    EXPECT_FALSE(MessageDialog::instance->isShown()) << "the answering Escape does not ask again";
    g.w().step(5);
    EXPECT_TRUE(sceneIs("Editor"));

    // Ctrl+S never writes into the content: the built-in map is saved as a new user map, which the
    // editor goes on with.
    g.w().input().pressKey(KeyCode::LeftControl);
    g.tap(KeyCode::S);
    g.w().input().releaseKey(KeyCode::LeftControl);
    EXPECT_TRUE(g.w().logContains("Map saved"));
    EXPECT_EQ(engine::FileSystem::readAllBytes(mapFile), mapBytes) << "the built-in map file is untouched";
    auto copy = MapCatalog::getInstance().currentMap;
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isBuiltIn());
    EXPECT_EQ(copy->name, Localization::format(Localization::translate("map_copy_name"), map->name));
    EXPECT_TRUE(engine::FileSystem::isInside(copy->getFullPath(), g.data.path()));
    EXPECT_GT(engine::FileSystem::readAllBytes(copy->getFullPath() / "map.dat")->size(), 24u) << "the copy holds the map";
    EXPECT_EQ(MapCatalog::getInstance().listMaps().back(), copy);

    // Yes goes back to "Main", saving nothing more.
    g.tap(KeyCode::Escape);
    ASSERT_TRUE(MessageDialog::instance->isShown());
    test::UiDriver ui(g.w());
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    ASSERT_TRUE(g.waitFor([] { return sceneIs("Main"); }));
    EXPECT_FALSE(EditorSelection::editorRunning());
    EXPECT_EQ(EditorCamera::instance, nullptr);
    EXPECT_EQ(engine::FileSystem::readAllBytes(mapFile), mapBytes);
}

// The editor's tools in the running "Editor" scene on a map made for the test: the rig flies on its
// keys and carries the view, a click selects the element under the pointer and opens the inspector,
// B switches terrain painting on and off, Ctrl+S saves, and the rig's pose comes back with the map.
TEST(EditorSceneTest, TheRigFliesAClickSelectsAndTheSavedPoseReturnsWithTheMap) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    auto map = MapCatalog::getInstance().createMapFolder("Tools");
    MapCatalog::getInstance().editMap(map);
    ASSERT_TRUE(g.waitFor(editorLoaded));
    EditorCamera* rig = EditorCamera::instance;
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::main()->transform()->parent(), rig->transform()) << "the view rides on the rig";

    // W flies forward over the ground, Q turns.
    const engine::Vector3 before = rig->transform()->position();
    g.w().input().pressKey(KeyCode::W);
    g.w().stepSeconds(1.0);
    g.w().input().releaseKey(KeyCode::W);
    g.w().step(1);
    const engine::Vector3 flown = rig->transform()->position() - before;
    EXPECT_GT(engine::Vector3::dot(flown, rig->transform()->forward()), 20.0f);

    // A crossing under the middle of the screen: a click on it selects it and shows the inspector.
    WorldMapStore* store = WorldMapStore::instance;
    engine::Camera* cam = engine::Camera::main();
    const engine::Ray centre = cam->screenPointToRay({cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0});
    const float t = -centre.origin.y / centre.direction.y;
    WorldObject* crossing = store->placeNewObject(store->findTemplate("RoadCrossing"), centre.getPoint(t), engine::Quaternion::identity());
    ASSERT_NE(crossing, nullptr);
    const std::string crossingId = crossing->id;
    g.w().step(3);
    test::UiDriver ui(g.w());
    ui.clickAt({cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f});
    g.w().step(2);
    ASSERT_EQ(EditorSelection::instance->selecteds.size(), 1u);
    EXPECT_EQ(EditorSelection::instance->selecteds.front().get(), crossing);
    ASSERT_NE(EditorToolsPanel::instance, nullptr);
    EXPECT_TRUE(EditorToolsPanel::instance->objectPanelShown());
    EXPECT_TRUE(EditorSelection::instance->gizmoShown()) << "a crossing is a pivot object";

    // B: terrain painting (selection cleared, terrain panel, height brush); B again: off.
    g.tap(KeyCode::B);
    EXPECT_EQ(EditorSelection::instance->getEditMode(), 2);
    EXPECT_TRUE(EditorSelection::instance->selecteds.empty());
    EXPECT_TRUE(EditorToolsPanel::instance->terrainPanelShown());
    EXPECT_EQ(TerrainBrush::instance->mode, 1);
    g.tap(KeyCode::B);
    EXPECT_EQ(EditorSelection::instance->getEditMode(), 0);
    EXPECT_EQ(TerrainBrush::instance->mode, 0);
    EXPECT_FALSE(EditorToolsPanel::instance->terrainPanelShown());

    // A mouse drag from a road end's handle to open ground lays a road to a new node there.
    const engine::Vector3 site = centre.getPoint(t) + engine::Vector3(0, 0, -15);
    WorldObject* end = store->placeNewObject(store->findTemplate("RoadEnd"), site, engine::Quaternion::identity());
    ASSERT_NE(end, nullptr);
    g.w().step(3);
    auto screen = [cam](engine::Vector3 p) {
        const engine::Vector3 s = cam->worldToScreenPoint(p);
        return engine::Vector2(s.x, s.y);
    };
    auto roads = [store] {
        int n = 0;
        for (const auto& [id, o] : store->loadedObjects)
            if (dynamic_cast<RoadElement*>(o.get())) ++n;
        return n;
    };
    ui.drag(screen(site + engine::Vector3(0, 0.5f, 0)), screen(site + engine::Vector3(12, 0, 0)), 8);
    g.w().step(3);
    EXPECT_EQ(roads(), 1) << "one road from the handle's drag";
    // The road's own handle sits at the middle of its curve; a click on it selects the road.
    RoadElement* road = nullptr;
    for (const auto& [id, o] : store->loadedObjects)
        if (auto* r = dynamic_cast<RoadElement*>(o.get())) road = r;
    ASSERT_NE(road, nullptr);
    g.w().step(2);
    ASSERT_TRUE(road->handle && road->handle->activeInHierarchy());
    EXPECT_LT(engine::Vector3::distance(road->handle->transform()->position(), road->curveMiddle()), 1.5f);
    ui.clickAt(screen(road->handle->transform()->position()));
    g.w().step(2);
    ASSERT_EQ(EditorSelection::instance->selecteds.size(), 1u);
    EXPECT_EQ(EditorSelection::instance->selecteds.front().get(), road);
    EditorSelection::instance->selectElement(nullptr);

    // Ctrl+S saves; the map opened again puts the rig where it was.
    rig->transform()->setRotation(engine::Quaternion::angleAxis(40, engine::Vector3::up()));
    const engine::Vector3D savedAt = MapOrigin::localToWorld(rig->transform()->position());
    g.w().input().pressKey(KeyCode::LeftControl);
    g.tap(KeyCode::S);
    g.w().input().releaseKey(KeyCode::LeftControl);
    EXPECT_TRUE(g.w().logContains("Map saved"));
    MapCatalog::getInstance().editMap(map);
    ASSERT_TRUE(g.waitFor([] { return !EditorCamera::instance || !editorLoaded(); }, 30.0));
    ASSERT_TRUE(g.waitFor(editorLoaded));
    g.w().step(2);
    ASSERT_NE(EditorCamera::instance, nullptr);
    const engine::Vector3D back = MapOrigin::localToWorld(EditorCamera::instance->transform()->position());
    EXPECT_NEAR(back.x, savedAt.x, 0.5);
    EXPECT_NEAR(back.z, savedAt.z, 0.5);
    EXPECT_NEAR(engine::Quaternion::angle(EditorCamera::instance->transform()->rotation(),
                                          engine::Quaternion::angleAxis(40, engine::Vector3::up())),
                0.0f, 0.5f);
    EXPECT_NE(WorldMapStore::instance->getRecord(crossingId), nullptr) << "the crossing was saved with the map";
}

// The drawn tools screen of the running editor: the tool bar switches the handle set and terrain
// painting, the terrain panel's mode buttons rebuild its pickers, a palette entry dragged into the
// view places its element, and the inspector shows the selected element's coordinates and moves it
// to a typed one.
TEST(EditorSceneTest, TheToolBarPaletteTerrainPanelAndInspectorWorkThroughTheirControls) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    auto map = MapCatalog::getInstance().createMapFolder("Screens");
    MapCatalog::getInstance().editMap(map);
    ASSERT_TRUE(g.waitFor(editorLoaded));
    g.w().step(2);
    test::UiDriver ui(g.w());
    EditorSelection* selection = EditorSelection::instance;
    ASSERT_NE(selection, nullptr);

    // The handle sets, shown by the bar under the button in use (also when a key changed it).
    ASSERT_TRUE(ui.click("EditorTools/ToolBar/Rotate"));
    EXPECT_EQ(selection->getGizmoMode(), 1);
    EXPECT_TRUE(test::UiDriver::find("EditorTools/ToolBar/Rotate/Active"));
    EXPECT_FALSE(test::UiDriver::find("EditorTools/ToolBar/Move/Active"));
    g.tap(KeyCode::Alpha3);
    EXPECT_TRUE(test::UiDriver::find("EditorTools/ToolBar/Scale/Active"));
    ASSERT_TRUE(ui.click("EditorTools/ToolBar/Move"));
    ASSERT_TRUE(ui.click("EditorTools/ToolBar/Snap"));
    EXPECT_FALSE(selection->isSnapping());
    EXPECT_FALSE(test::UiDriver::find("EditorTools/ToolBar/Snap/Check"));
    ASSERT_TRUE(ui.click("EditorTools/ToolBar/Snap"));
    EXPECT_TRUE(selection->isSnapping());

    // Terrain: the panel with its four brush shapes; the ground mode lists the ground layers.
    ASSERT_TRUE(ui.click("EditorTools/ToolBar/Terrain"));
    g.w().step();
    EXPECT_EQ(selection->getEditMode(), 2);
    ASSERT_TRUE(EditorToolsPanel::instance->terrainPanelShown());
    engine::GameObject* shapes = test::UiDriver::find("EditorTools/TerrainPanel/Shapes");
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->transform()->childCount(), 4);
    EXPECT_FALSE(test::UiDriver::find("EditorTools/TerrainPanel/Textures"));
    ASSERT_TRUE(ui.click("EditorTools/TerrainPanel/Modes/editor_textures"));
    EXPECT_EQ(TerrainBrush::instance->mode, 3);
    engine::GameObject* layers = test::UiDriver::find("EditorTools/TerrainPanel/Textures/Items");
    ASSERT_NE(layers, nullptr);
    ASSERT_GT(layers->transform()->childCount(), 1);
    ui.clickAt(test::UiDriver::screenCentre(layers->transform()->children()[1]->gameObject()));
    EXPECT_EQ(TerrainBrush::instance->texID, 1) << "the second ground layer is painted";
    ASSERT_TRUE(ui.click("EditorTools/TerrainPanel/Modes/editor_trees"));
    EXPECT_TRUE(test::UiDriver::find("EditorTools/TerrainPanel/Trees"));
    g.tap(KeyCode::B);  // the key and the button are one switch
    EXPECT_EQ(selection->getEditMode(), 0);
    EXPECT_FALSE(EditorToolsPanel::instance->terrainPanelShown());

    // The palette: the crossings tab, its entry dragged into the middle of the view.
    ASSERT_TRUE(ui.click("EditorTools/Palette/Tabs/editor_crossings"));
    g.w().step();
    engine::GameObject* list = test::UiDriver::find("EditorTools/Palette/Listeditor_crossings/Viewport/Content");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->transform()->childCount(), 0);
    EXPECT_FALSE(test::UiDriver::find("EditorTools/Palette/Listeditor_roads")) << "one tab at a time";
    engine::GameObject* entry = list->transform()->children()[0]->gameObject();
    EXPECT_FALSE(entry->getComponentInChildren<engine::Text>()->text().empty()) << "the entry shows its template's name";
    engine::Camera* cam = engine::Camera::main();
    const std::size_t before = WorldMapStore::instance->loadedObjects.size();
    ui.drag(test::UiDriver::screenCentre(entry), {cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f}, 8);
    g.w().step(3);
    ASSERT_GT(WorldMapStore::instance->loadedObjects.size(), before) << "the dropped entry placed its element";
    ASSERT_EQ(selection->selecteds.size(), 1u) << "and selected it";

    // The inspector: the element's map coordinates; a typed X moves it there.
    ASSERT_TRUE(EditorToolsPanel::instance->objectPanelShown());
    engine::Component* element = selection->selecteds.front().get();
    const engine::Vector3D at = MapOrigin::localToWorld(element->transform()->position());
    engine::GameObject* x = test::UiDriver::find("EditorTools/ObjectInspector/X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->getComponent<engine::InputField>()->text(), ObjectInspectorPanel::formatCoordinate(at.x));
    EXPECT_TRUE(test::UiDriver::find("EditorTools/ObjectInspector/Sections/Random")) << "the section buttons";
    const std::string erase(x->getComponent<engine::InputField>()->text().size(), '\b');
    ASSERT_TRUE(ui.type("EditorTools/ObjectInspector/X", erase + "12.5", true));
    g.w().step();
    EXPECT_NEAR(MapOrigin::localToWorld(element->transform()->position()).x, 12.5, 0.01);
}

namespace {

// An editor on a fresh map with a town house placed under the middle of the view.
struct HouseInEditor {
    test::Game g;
    std::shared_ptr<MapInfo> map;
    WorldSection* house = nullptr;
    std::string houseId;
    explicit HouseInEditor(const char* mapName) {
        if (!g.waitFor([&] { return g.playing(); })) return;
        map = MapCatalog::getInstance().createMapFolder(mapName);
        MapCatalog::getInstance().editMap(map);
        if (!g.waitFor(editorLoaded)) return;
        settle();
        WorldMapStore* store = WorldMapStore::instance;
        // In the view, 20 m ahead of the rig: not under it (the rig would climb onto its roof).
        engine::Transform* rig = EditorCamera::instance->transform();
        engine::Vector3 ahead = rig->forward();
        ahead.y = 0;
        const engine::Vector3 site = engine::Vector3(rig->position().x, 0, rig->position().z) + ahead.normalized() * 20.0f;
        house = dynamic_cast<WorldSection*>(store->placeNewObject(store->findTemplate("TownHouse"), site, engine::Quaternion::identity()));
        if (house) houseId = house->id;
        settle();
    }
    // Until the view stands still: the rig follows the ground, which the terrain streamer brings in
    // on its own thread, so screen points are taken only once it rests.
    void settle() {
        engine::Vector3 last(1e9f, 0, 0);
        int still = 0;
        g.waitFor(
            [&] {
                const engine::Vector3 now = EditorCamera::instance ? EditorCamera::instance->transform()->position() : engine::Vector3();
                still = engine::Vector3::distance(now, last) < 1e-4f ? still + 1 : 0;
                last = now;
                return still >= 10;
            },
            60.0);
    }
    engine::Vector2 screen(engine::Vector3 p) const {
        const engine::Vector3 s = engine::Camera::main()->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    void save() {
        g.w().input().pressKey(KeyCode::LeftControl);
        g.tap(KeyCode::S);
        g.w().input().releaseKey(KeyCode::LeftControl);
    }
    // The map opened again in the editor; the house as it came back.
    WorldSection* reopen() {
        MapCatalog::getInstance().editMap(map);
        if (!g.waitFor([] { return !EditorCamera::instance || !editorLoaded(); }, 30.0) || !g.waitFor(editorLoaded)) return nullptr;
        WorldSection* back = nullptr;
        g.waitFor(
            [&] {
                auto it = WorldMapStore::instance->loadedObjects.find(houseId);
                back = it == WorldMapStore::instance->loadedObjects.end() ? nullptr : dynamic_cast<WorldSection*>(it->second.get());
                // Its record is read by the block worker: only a loaded object shows what was saved.
                return back != nullptr && back->isLoaded();
            },
            30.0);
        g.w().step(2);
        return back;
    }
};

}  // namespace

// A building's landmark in the running editor: selecting the house shows the landmark's select point,
// a click on it selects the landmark and puts the gizmo there, a drag on the gizmo's x arrow (picked
// although the house lies around it) moves the landmark along x, and the landmark's new place comes
// back with the saved map.
TEST(EditorSceneTest, ALandmarkIsSelectedAndMovedWithTheGizmosArrowAndKeepsItsPlaceInTheMap) {
    HouseInEditor e("Landmarks");
    ASSERT_NE(e.house, nullptr);
    test::UiDriver ui(e.g.w());
    EditorSelection* selection = EditorSelection::instance;
    LandmarkPoint* door = e.house->gameObject()->getComponentInChildren<LandmarkPoint>();
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->selectPoint) << "the editor gave the landmark its select point";
    EXPECT_FALSE(door->selectPoint->activeInHierarchy());

    ui.clickAt(e.screen(e.house->transform()->position() + engine::Vector3(0, 3, 0)));
    e.g.w().step(2);
    ASSERT_TRUE(selection->isSelected(e.house)) << "a click on the house selects it";
    EXPECT_TRUE(door->selectPoint->activeInHierarchy());
    EXPECT_FALSE(selection->gizmoShown()) << "a building is no pivot object";

    ui.clickAt(e.screen(door->selectPoint->transform()->position() + engine::Vector3(0, 0.6f, 0)));
    e.g.w().step(2);
    ASSERT_EQ(selection->selectedLandmark.get(), door) << "a click on the select point selects the landmark";
    ASSERT_TRUE(selection->gizmoShown());
    EXPECT_LT(engine::Vector3::distance(selection->arrows->transform()->position(), door->transform()->position()), 1e-3f);

    // The x arrow, by the middle of its shaft, dragged at least 4 m further along x (and far enough
    // on screen to be a drag, whatever the view's size).
    e.settle();
    engine::Transform* arrow = selection->arrowsPos->transform()->find("X");
    ASSERT_NE(arrow, nullptr);
    const engine::Vector3 grip = arrow->localToWorldMatrix().multiplyPoint3x4({0, 1.4f, 0});
    const engine::Vector3 start = door->transform()->position();
    const float pixelsPerMetre = (e.screen(grip + engine::Vector3(1, 0, 0)) - e.screen(grip)).magnitude();
    ASSERT_GT(pixelsPerMetre, 0.5f);
    const float metres = std::max(4.0f, 80.0f / pixelsPerMetre);
    ui.drag(e.screen(grip), e.screen(grip + engine::Vector3(metres, 0, 0)), 8);
    e.g.w().step(2);
    const engine::Vector3 moved = door->transform()->position() - start;
    EXPECT_NEAR(moved.x, metres, 0.08f * metres);
    EXPECT_NEAR(moved.y, 0.0f, 0.05f);
    EXPECT_NEAR(moved.z, 0.0f, 0.05f);
    EXPECT_TRUE(selection->isSelected(e.house)) << "the drag did not go to the viewport";
    const engine::Vector3 local = door->transform()->localPosition();

    e.save();
    ASSERT_TRUE(e.g.w().logContains("Map saved"));
    WorldSection* back = e.reopen();
    ASSERT_NE(back, nullptr);
    LandmarkPoint* again = back->gameObject()->getComponentInChildren<LandmarkPoint>();
    ASSERT_NE(again, nullptr);
    EXPECT_LT(engine::Vector3::distance(again->transform()->localPosition(), local), 0.01f);
}

// The inspector's material and variant lists on the running editor's house: the wall section lists
// the random choice and each wall material (a picture of its texture each) and a press puts that
// material on the walls; the roof section lists random, none and each roof with a picture of it, and
// a press shows that roof alone; both choices come back with the saved map. The palette's entries
// show pictures of their templates.
TEST(EditorSceneTest, TheInspectorsMaterialAndVariantListsChooseTheLookAndThePaletteShowsPictures) {
    HouseInEditor e("Looks");
    ASSERT_NE(e.house, nullptr);
    test::UiDriver ui(e.g.w());
    EditorSelection::instance->selectElement(e.house);
    e.g.w().step(2);
    ASSERT_TRUE(EditorToolsPanel::instance->objectPanelShown());
    ObjectInspectorPanel* inspector = EditorToolsPanel::instance->objectUI.get();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->sectionNames(), (std::vector<std::string>{"Random", "Wall", "Object"}))
        << "the landmark has no section of its own";

    auto* walls = e.house->gameObject()->getComponent<MaterialVariantObject>();
    ASSERT_NE(walls, nullptr);
    ASSERT_TRUE(ui.click("EditorTools/ObjectInspector/Sections/Wall"));
    e.g.w().step();
    engine::GameObject* materials = test::UiDriver::find("EditorTools/ObjectInspector/MaterialOptions/Items");
    ASSERT_NE(materials, nullptr);
    ASSERT_EQ(materials->transform()->childCount(), int(walls->group.materials.size()) + 1) << "random and each material";
    auto* brick = materials->transform()->children()[2]->gameObject()->getComponent<MaterialChoiceButton>();
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->index(), 1);
    ASSERT_TRUE(brick->image);
    EXPECT_EQ(brick->image->texture(), walls->group.materials[1]->mainTexture());
    EXPECT_FALSE(brick->randomView->activeSelf());
    EXPECT_TRUE(materials->transform()->children()[0]->gameObject()->getComponent<MaterialChoiceButton>()->randomView->activeSelf());
    ui.clickAt(test::UiDriver::screenCentre(brick->gameObject()));
    e.g.w().step();
    EXPECT_EQ(walls->choice, 1);
    auto* wallRenderer = e.house->transform()->find("Walls")->gameObject()->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(wallRenderer->sharedMaterials()[0], walls->group.materials[1]);
    EXPECT_TRUE(brick->check->activeSelf());

    auto* roofs = e.house->gameObject()->getComponentInChildren<VariantObject>();
    ASSERT_NE(roofs, nullptr);
    ASSERT_TRUE(ui.click("EditorTools/ObjectInspector/Sections/Object"));
    e.g.w().step(2);
    EXPECT_FALSE(test::UiDriver::find("EditorTools/ObjectInspector/MaterialOptions")) << "one sub-panel at a time";
    engine::GameObject* variants = test::UiDriver::find("EditorTools/ObjectInspector/VariantOptions/Items");
    ASSERT_NE(variants, nullptr);
    ASSERT_EQ(variants->transform()->childCount(), int(roofs->os.size()) + 2) << "random, none and each roof";
    auto* none = variants->transform()->children()[1]->gameObject()->getComponent<EditorPreviewItem>();
    EXPECT_FALSE(none->image->gameObject()->activeSelf());
    EXPECT_FALSE(none->randomView->activeSelf());
    auto* tall = variants->transform()->children()[3]->gameObject()->getComponent<EditorPreviewItem>();
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->index(), 1);
    EXPECT_EQ(tall->image->o.get(), roofs->os[1].get());
    EXPECT_GT(tall->image->renderCount(), 0) << "the switched-off roof is pictured all the same";
    ASSERT_TRUE(tall->image->picture());
    EXPECT_GT(tall->image->picture()->width(), 1);
    ui.clickAt(test::UiDriver::screenCentre(tall->gameObject()));
    e.g.w().step();
    EXPECT_EQ(roofs->choice, 1);
    EXPECT_TRUE(roofs->os[1]->activeSelf());
    EXPECT_FALSE(roofs->os[0]->activeSelf());
    EXPECT_TRUE(tall->check->activeSelf());

    // The palette's buildings list: every entry's picture shows its template.
    ASSERT_TRUE(ui.click("EditorTools/Palette/Tabs/editor_buildings"));
    e.g.w().step(2);
    engine::GameObject* list = test::UiDriver::find("EditorTools/Palette/Listeditor_buildings/Viewport/Content");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->transform()->childCount(), 0);
    for (engine::Transform* entry : list->transform()->children()) {
        auto* picture = entry->gameObject()->getComponentInChildren<ObjectIconRenderer>();
        ASSERT_NE(picture, nullptr);
        auto* item = entry->gameObject()->getComponent<ObjectPaletteItem>();
        ASSERT_TRUE(item && item->baseObject);
        EXPECT_EQ(picture->o.get(), item->baseObject->gameObject());
        EXPECT_EQ(picture->renderCount(), 1) << "made once";
        ASSERT_TRUE(picture->picture());
        EXPECT_GT(picture->picture()->width(), 1);
    }
    e.g.w().step(3);
    EXPECT_EQ(list->transform()->children()[0]->gameObject()->getComponentInChildren<ObjectIconRenderer>()->renderCount(), 1)
        << "and kept";

    // A crossing's lights are a group: its section shows their timings.
    WorldMapStore* store = WorldMapStore::instance;
    WorldObject* crossing = store->placeNewObject(store->findTemplate("RoadCrossing"),
                                                  e.house->transform()->position() + engine::Vector3(40, 0, 0), engine::Quaternion::identity());
    ASSERT_NE(crossing, nullptr);
    e.g.w().step(2);
    EditorSelection::instance->selectElement(crossing);
    e.g.w().step(2);
    EXPECT_EQ(inspector->sectionNames(), (std::vector<std::string>{"Random", "Semaphore"}));
    ASSERT_TRUE(ui.click("EditorTools/ObjectInspector/Sections/Semaphore"));
    e.g.w().step();
    ASSERT_TRUE(inspector->semaphoresUI);
    EXPECT_TRUE(inspector->semaphoresUI->activeInHierarchy()) << "the lights panel shows";
    EditorSelection::instance->selectElement(nullptr);

    e.save();
    ASSERT_TRUE(e.g.w().logContains("Map saved"));
    WorldSection* back = e.reopen();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->gameObject()->getComponent<MaterialVariantObject>()->choice, 1);
    EXPECT_EQ(back->gameObject()->getComponentInChildren<VariantObject>()->choice, 1);
    EXPECT_TRUE(back->gameObject()->getComponentInChildren<VariantObject>()->os[1]->activeSelf());
}
