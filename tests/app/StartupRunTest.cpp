#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace {

// Where each text first appears in the output, in the order given; -1 for a missing one.
std::vector<long> positions(const std::string& output, const std::vector<std::string>& texts) {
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
    for (size_t i = 0; i < at.size(); ++i) EXPECT_GE(at[i], 0) << i << "\n" << r.output;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << r.output;
    EXPECT_EQ(r.output.find("Analytics configuration 'Config/Analytics' not found"), std::string::npos);
    EXPECT_EQ(r.output.find("Missing built-in template"), std::string::npos) << r.output;
}

TEST(StartupRunTest, WithTheProfileSwitchTheGameStopsAtTheProfileList) {
    test::TempDir data;
    test::GameRun r = test::runGame("--headless --verbose --frames 200 --seed 1 --profiles --data " + data.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Showing the profile list"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Loading scene"), std::string::npos) << r.output;
}

}  // namespace
