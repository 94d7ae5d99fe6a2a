// The world editor opened from the map catalogue in the running game: the "Editor" scene loads the
// current map on its working copy with terrain and the editor's camera, without player, fleet trucks
// or game time, and Escape asks before going back to "Main".
#include <gtest/gtest.h>

#include "core/text/Localization.h"
#include "editor/EditorCamera.h"
#include "editor/EditorSelection.h"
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

    // Yes goes back to "Main", saving nothing.
    g.tap(KeyCode::Escape);
    ASSERT_TRUE(MessageDialog::instance->isShown());
    test::UiDriver ui(g.w());
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    ASSERT_TRUE(g.waitFor([] { return sceneIs("Main"); }));
    EXPECT_FALSE(EditorSelection::editorRunning());
    EXPECT_EQ(EditorCamera::instance, nullptr);
    EXPECT_EQ(engine::FileSystem::readAllBytes(mapFile), mapBytes);
}
