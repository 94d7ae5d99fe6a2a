#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "core/persistence/CloudSaveManager.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Preferences.h"
#include "engine/services/LocalGameServices.h"
#include "tests/support/TestWorld.h"
#include "core/text/Localization.h"

using Bytes = std::vector<std::uint8_t>;

// The game's own start-up over this machine's game services: snapshots are files beside the data folder.
TEST(CloudSaveLocalServicesTest, TheMainSceneSignsInAndSavesWithUploadCommitTheSnapshotBesideTheData) {
    test::TestWorld world;
    ProfileStore::resetCipherKey();
    Localization::reset();
    engine::Preferences::reload();
    auto& services = world.runtime().system<engine::LocalGameServices>();
    services.setLocalUser("driver", "Driver");
    registerGameScenes();
    engine::SceneManager::loadScene("Main");
    world.step(6);

    // Signed in while the logo plays: the first start has no profile yet to upload.
    ASSERT_NE(CloudSaveManager::instance, nullptr);
    EXPECT_TRUE(world.logContains("Social User Login!"));
    EXPECT_TRUE(world.logContains("Cloud Total seconds: 0, is new user: True"));
    EXPECT_TRUE(world.logContains("Not loaded from cloud"));
    EXPECT_TRUE(world.logContains("Not saved to cloud: no profile is loaded"));
    world.stepSeconds(3.0);  // the logo, then the profile is chosen

    ProfileManager* manager = ProfileManager::instance;
    ASSERT_TRUE(manager && manager->profile);
    manager->profile->setInt("Odometer", 77);
    manager->save(true);
    world.step(4);
    EXPECT_TRUE(world.logContains("Save to cloud success"));
    std::filesystem::path file = world.dataDir().string() + "-cloud/driver/Data.snapshot";
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(engine::Preferences::getString(CloudSaveManager::lastUserKey), "driver");

    // Read back through the services as the next start would.
    Bytes bytes;
    double played = -1;
    services.openSnapshot("Data", engine::SnapshotSource::CacheOrNetwork, engine::SnapshotConflict::LongestPlaytime,
                          [&](engine::SnapshotStatus status, std::shared_ptr<engine::SavedGame> game) {
                              ASSERT_EQ(status, engine::SnapshotStatus::Success);
                              played = game->metadata().totalPlayedSeconds;
                              services.readSnapshot(game, [&](engine::SnapshotStatus, Bytes b) { bytes = std::move(b); });
                          });
    world.step(3);
    EXPECT_EQ(played, 100.0);
    // The clock keeps writing "Time" into the live profile, so compare what the snapshot holds, not
    // its bytes.
    ProfileStore copy;
    auto stream = engine::MemoryStream::readOnly(bytes);
    engine::BinaryReader reader(stream);
    ASSERT_TRUE(copy.readRecords(reader));
    EXPECT_EQ(copy.getInt("Odometer", 0), 77);
    EXPECT_EQ(copy.valueCount(), manager->profile->valueCount());
    engine::SceneManager::unregisterAll();
}
