#include <gtest/gtest.h>

#include <filesystem>

#include "content/ObjectCatalogue.h"
#include "engine/io/FileSystem.h"
#include "tests/support/GameProcess.h"
#include "tests/world/streaming/ObjectTestWorld.h"

// The game executable loads the current map into its "Game" scene: here a small built-in map made the
// way the editor makes maps, in a copy of the content folder.
TEST(GameSceneTest, TheGameLoadsTheCurrentMapHeadless) {
    namespace fs = std::filesystem;
    test::TempDir content;
    test::TempDir data;
    fs::copy(test::TestWorld::contentDir(), content.path(), fs::copy_options::recursive);
    engine::FileSystem::writeAllText(content / "Maps/Maps.txt", "Test");
    fs::create_directories(content / "Maps/Test");
    engine::FileSystem::writeAllText(content / "Maps/Test/Info.txt", "TestMap, Test, , 2024-01-01 00:00:00");
    registerObjectCatalogue();
    test::makeMap(content / "Maps/Test", {{"start", "PlayerStart", {0, 0, 5}},
                                          {"house", "Building", {30, 0, 30}},
                                          {"crate", "Crate", {-20, 0, 10}},
                                          {"lamp", "Lamp", {900, 0, 0}}});

    test::GameRun run = test::runGame("--headless --verbose --frames 600 --data " + data.path().string() + " --content " +
                                      content.path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Game scene ready"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Loading Objects 4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Finish Load"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Load Player (0, 1, 5)"), std::string::npos) << "at the player start" << run.output;
    // Streaming follows the player's view, at its eye above the start.
    EXPECT_NE(run.output.find("Load Objects: (0, 2.62, 5.22)"), std::string::npos) << "streaming started" << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}
