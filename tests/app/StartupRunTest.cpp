/*
 * Runs the whole game headless with different switches and judges it from outside, by its exit
 * code, its printed output and the files left in its data directory. Each test has a temporary
 * directory of its own, so no settings or profiles of another run play a part. The frame count
 * makes a run end by itself. The exit code is checked first, since the output of a failed run
 * proves little.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace {

// Where each text first appears in the output, in the order given; -1 for a missing one.
std::vector<long> positions(const std::string& output, const std::vector<std::string>& texts) {
    // The result has one entry per text, in the same order. For the output "ab" and the texts "b"
    // and "x" it is 1 and -1.
    std::vector<long> out;
    for (const auto& t : texts) {
        auto at = output.find(t);
        out.push_back(at == std::string::npos ? -1 : static_cast<long>(at));
    }
    return out;
}

TEST(StartupRunTest, TheGameGoesFromTheLogoThroughTheLoadingScreenToTheGameScene) {
    test::TempDir data;
    test::GameRun r = test::runGame("--headless --verbose --frames 300 --seed 1 --data " + data.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto at = positions(r.output, {"Analytics configured from Config/Analytics", "Logo", "Starting on the first map",
                                   "Profile Map UID:", "Loading scene Game", "Loading duration: "});
    // Checked one by one before the order: a missing first text gives -1, which would still count
    // as sorted.
    for (size_t i = 0; i < at.size(); ++i) EXPECT_GE(at[i], 0) << i << "\n" << r.output;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << r.output;
    EXPECT_EQ(r.output.find("Analytics configuration 'Config/Analytics' not found"), std::string::npos);
    EXPECT_EQ(r.output.find("Missing built-in template"), std::string::npos) << r.output;
}

// A run killed during a save leaves "<file>.tmp<pid>-<salt>-<n>" beside the file; the next start
// removes those of ended processes, and nothing else.
TEST(StartupRunTest, TemporariesOfKilledSavesAreRemovedAtStart) {
    namespace fs = std::filesystem;
    test::TempDir data;
    // The second number is this test's own process, which is certain to be running while the game
    // starts.
    const std::string dead = std::to_string(test::endedProcessId()), alive = std::to_string(::getpid());
    const std::vector<fs::path> stale = {data / ("Settings.txt.tmp" + dead + "-12345-0"),
                                         data.path() / "Profiles" / "1" / ("ProfileCrypt.dat.tmp" + dead + "-7-3")};
    // Each name misses the pattern in one way: the process is alive, the process part is absent,
    // or something follows the last number.
    const std::vector<fs::path> kept = {data / ("Settings.txt.tmp" + alive + "-12345-0"), data / "notes.tmp",
                                        data / ("Settings.txt.tmp" + dead + "-12345-0.txt")};
    for (const auto& f : stale) {
        fs::create_directories(f.parent_path());
        std::ofstream(f) << "half a save";
    }
    for (const auto& f : kept) std::ofstream(f) << "not ours to remove";
    test::GameRun r = test::runGame("--headless --frames 5 --seed 1 --data " + data.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

TEST(StartupRunTest, WithTheProfileSwitchTheGameStopsAtTheProfileList) {
    test::TempDir data;
    test::GameRun r = test::runGame("--headless --verbose --frames 200 --seed 1 --profiles --data " + data.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Showing the profile list"), std::string::npos) << r.output;
    // The absence counts too, since the list could be shown and the game scene still be loaded
    // behind it.
    EXPECT_EQ(r.output.find("Loading scene"), std::string::npos) << r.output;
}

// --editor: after the logo the world editor opens on the first map, not the game.
TEST(StartupRunTest, WithTheEditorSwitchTheEditorOpensOnTheFirstMap) {
    test::TempDir data;
    test::GameRun r = test::runGame("--headless --verbose --frames 400 --seed 1 --editor --data " + data.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Opening the world editor on the first map"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Editor scene ready"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Game scene ready"), std::string::npos) << r.output;
}

}  // namespace
