#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <string>

#include "core/persistence/ProfileStore.h"
#include "engine/io/FileSystem.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;


TEST(ProfilePersistenceTest, TheGameCreatesAProfileAndLoadsItOnTheNextRun) {
    test::TempDir data;
    std::string args = "--headless --verbose --frames 120 --seed 1 --data " + data.path().string();
    test::GameRun first = test::runGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;

    auto folders = engine::FileSystem::listDirectories(data.path(), "Profile *");
    ASSERT_EQ(folders.size(), 1u) << first.output;
    std::string name = folders[0].filename().string();
    EXPECT_TRUE(name.size() == 26 && name.rfind("Profile ", 0) == 0 &&
                name.find_first_not_of("0123456789", 8) == std::string::npos)
        << name;
    std::string file = folders[0].string() + ProfileStore::cryptFileName;
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(first.output.find("Saving Profile"), std::string::npos);

    {
        // What the first run wrote, plus a value of the player's, as a later feature would store it.
        ProfileStore store(folders[0].string());
        EXPECT_EQ(store.getString("Version", ""), "0.1.0");
        EXPECT_FALSE(store.getMapName().empty());
        store.setInt("Odometer", 1234);
        store.save();
    }

    test::GameRun second = test::runGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Loading Profile"), std::string::npos) << second.output;
    // Map, version, the clock's time and fatigue, the player's value, the contracts (their count,
    // the active one and the results still to be paid) and the tutorial's step.
    EXPECT_NE(second.output.find("Profile read: 9 values from " + file), std::string::npos) << second.output;
    EXPECT_EQ(engine::FileSystem::listDirectories(data.path(), "Profile *").size(), 1u);
    // The second run saved on quit over what it had read: the player's value is still there.
    EXPECT_EQ(ProfileStore(folders[0].string()).getInt("Odometer", 0), 1234);
}
