#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/FileSystem.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

TEST(CloudSaveGameTest, TheGameSignsInAsTheLocalUserAndKeepsTheSnapshotBesideItsData) {
    test::TempDir data;
    std::string args = "--headless --frames 240 --seed 1 --data " + data.path().string();
    fs::path cloud = data.path().string() + "-cloud";

    // The very first start signs in while the logo plays, before any profile exists: nothing to upload.
    test::GameRun fresh = test::runGame(args);
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_NE(fresh.output.find("Social User Login!"), std::string::npos) << fresh.output;
    EXPECT_NE(fresh.output.find("Not saved to cloud: no profile is loaded"), std::string::npos) << fresh.output;

    // The next start finds the profile and the account's empty cloud: it uploads.
    test::GameRun first = test::runGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Cloud Total seconds: 0, is new user: True"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Save to cloud success"), std::string::npos) << first.output;
    auto users = engine::FileSystem::listDirectories(cloud);
    ASSERT_EQ(users.size(), 1u) << first.output;
    EXPECT_TRUE(fs::is_regular_file(users[0] / "Data.snapshot"));

    // The next start knows the account: it uploads again and never brings the older copy back.
    test::GameRun second = test::runGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("is new user: False"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("Save to cloud success"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Load from cloud"), std::string::npos) << second.output;
}
