#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/io/FileSystem.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

TEST(CloudSaveGameTest, TheGameSignsInAsTheLocalUserAndKeepsTheSnapshotBesideItsData) {
    test::TempDir data;
    std::string args = "--headless --verbose --frames 240 --seed 1 --data " + data.path().string();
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

// A damaged local profile is set aside and the account's copy brings the player's progress back;
// a profile with less play than the account's copy never replaces it unasked (headless: kept).
TEST(CloudSaveGameTest, TheAccountsCopyRestoresADamagedProfileAndIsNeverReplacedByAYoungerOne) {
    test::TempDir data;
    // The player's language is the machine's; English here.
    std::string args = "--headless --verbose --lang en --frames 240 --seed 1 --data " + data.path().string();
    auto profileFolder = [&] {
        auto folders = engine::FileSystem::listDirectories(data.path(), "Profile *");
        return folders.size() == 1 ? folders[0].string() : std::string();
    };

    test::GameRun fresh = test::runGame(args);
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    std::string folder = profileFolder();
    ASSERT_FALSE(folder.empty()) << fresh.output;
    {
        ProfileStore store(folder);
        store.setInt("Odometer", 1234);
        store.setLong(ProfileManager::playedSecondsKey, 5000);
        store.save();
    }
    test::GameRun upload = test::runGame(args);
    ASSERT_EQ(upload.exitCode, 0) << upload.output;
    ASSERT_NE(upload.output.find("Save to cloud success"), std::string::npos) << upload.output;

    std::string file = folder + ProfileStore::cryptFileName;
    ASSERT_TRUE(engine::FileSystem::writeAllBytes(file, std::vector<std::uint8_t>(13, 0x5a)));
    test::GameRun restore = test::runGame(args);
    ASSERT_EQ(restore.exitCode, 0) << restore.output;
    EXPECT_NE(restore.output.find("The local profile is damaged; restoring it from the cloud copy"), std::string::npos)
        << restore.output;
    EXPECT_NE(restore.output.find("it was restored from the cloud copy"), std::string::npos) << restore.output;
    EXPECT_NE(restore.output.find("has been restored from your cloud save"), std::string::npos)
        << "the player is told\n" << restore.output;
    EXPECT_EQ(engine::FileSystem::listFiles(folder, "ProfileCrypt.dat.corrupt-*").size(), 1u) << "the damaged file is kept";
    EXPECT_EQ(ProfileStore(folder).getInt("Odometer", 0), 1234) << restore.output;

    // The restored profile goes on uploading as before.
    test::GameRun after = test::runGame(args);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(after.output.find("restoring"), std::string::npos) << after.output;
    EXPECT_NE(after.output.find("Save to cloud success"), std::string::npos) << after.output;
    EXPECT_EQ(ProfileStore(folder).getInt("Odometer", 0), 1234);

    // The profile is gone; a new one has barely been played: the account's copy stays.
    ASSERT_TRUE(engine::FileSystem::deleteRecursive(folder, data.path()));
    test::GameRun newProfile = test::runGame(args);
    ASSERT_EQ(newProfile.exitCode, 0) << newProfile.output;
    test::GameRun younger = test::runGame(args);
    ASSERT_EQ(younger.exitCode, 0) << younger.output;
    EXPECT_NE(younger.output.find("Not saved to cloud: the saved game holds more progress"), std::string::npos)
        << younger.output;
    EXPECT_NE(younger.output.find("kept, there is no one to ask"), std::string::npos) << younger.output;
    EXPECT_EQ(younger.output.find("Save to cloud success"), std::string::npos) << younger.output;
}
