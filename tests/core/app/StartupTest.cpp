/*
 * Boots the game from its Main scene and follows it through the logo, the profile choice and the
 * loading screen into a game scene. The tests work from outside: they put files into the world's
 * data folder, load the scene, step time, and then look at singletons, scene objects, log lines
 * and files on disk. Scene registrations, the analytics service and the map catalog are global
 * state, so they are set up before a scene loads and put back afterwards. The \"Game\" scene is
 * replaced by a bare one that only marks its loads, which keeps the tests on the startup path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameScenes.h"
#include "ui/LoadingScreen.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/Generator.h"
#include "engine/core/SceneManager.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/FakeAnalytics.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "ui/FillBar.h"
#include "ui/MapLoadScreen.h"
#include "ui/ProfileListScreen.h"
#include "world/mapfile/MapCatalog.h"

namespace fs = std::filesystem;
using engine::GameObject;

namespace {

// The real first scene, with a stand-in game scene that marks its loads.
class StartupTest : public ::testing::Test {
protected:
    // The members, world included, are already built when this body runs. \"Game\" is registered
    // after registerGameScenes so that the bare builder takes the place of the real one.
    StartupTest() {
        MapCatalog::resetForTesting();
        analytics = std::make_shared<engine::FakeAnalytics>();
        engine::AnalyticsService::setInstance(analytics);
        registerGameScenes();
        engine::SceneManager::registerScene("Game", [this](engine::Scene&) {
            ++gameLoads;
            world.create("GameMarker");
        });
    }
    // This body runs before the members are destroyed, so the world is still alive while the
    // registrations that refer to it are taken out.
    ~StartupTest() override {
        engine::SceneManager::unregisterAll();  // the game scene's builder points at this test
        engine::AnalyticsService::setInstance(nullptr);
        MapCatalog::resetForTesting();
    }

    // A saved profile in the data folder holding these values.
    std::string writeProfile(int tutorial) {
        // Returns the folder so that a test can open the store again and read what is on disk. The
        // odometer value 777 is a marker: readers pass 0 as the default, so 0 means the profile
        // was emptied and 777 that it was left alone.
        std::string folder = (world.dataDir() / "Profile 638000000000000001").string();
        fs::create_directories(folder);
        ProfileStore store(folder);
        store.setInt("Tutorial", tutorial);
        store.setInt("Odometer", 777);
        store.save();
        return folder;
    }
    void start() {
        engine::SceneManager::loadScene("Main");
        world.stepSeconds(4.0);
    }
    // Where a log line containing the text first appears (-1 when never).
    int lineOf(std::string_view text) {
        // The index serves as a time stamp: comparing two results tells which text was logged
        // first.
        auto lines = world.log().lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

    test::TestWorld world;
    std::shared_ptr<engine::FakeAnalytics> analytics;
    int gameLoads = 0;
};

TEST_F(StartupTest, TheLogoLeadsThroughTheLoadingScreenIntoTheGameInOrder) {
    // The built-in skins are unpacked; a picture the player replaced is kept.
    fs::create_directories(world.dataDir() / "Skins/Vehicles");
    // Written before the scene loads, so the unpacking meets a file that is already there.
    // Waves.png is not written here and therefore has to come from the unpacking.
    engine::FileSystem::writeAllText(world.dataDir() / "Skins/Vehicles/Flames.png", "my own flames");

    engine::SceneManager::loadScene("Main");
    // About half a second at 60 frames per second: long enough for analytics and the skins, too
    // short for the logo to end.
    world.step(30);
    EXPECT_TRUE(analytics->initialized);
    EXPECT_EQ(analytics->config.file, "analytics.jsonl") << "read from Config/Analytics";
    EXPECT_FALSE(world.logContains("Analytics configuration 'Config/Analytics' not found"));
    EXPECT_EQ(engine::FileSystem::readAllText(world.dataDir() / "Skins/Vehicles/Flames.png"), "my own flames");
    EXPECT_TRUE(engine::FileSystem::isFile(world.dataDir() / "Skins/Vehicles/Waves.png"));
    ASSERT_NE(GameObject::find("StartupScreen/Logo"), nullptr) << "the logo is still playing";
    EXPECT_EQ(gameLoads, 0);

    world.stepSeconds(4.0);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_NE(GameObject::find("GameMarker"), nullptr);
    ASSERT_NE(ProfileManager::instance, nullptr);
    ASSERT_NE(ProfileManager::instance->profile, nullptr) << "a new profile was made and chosen";
    EXPECT_EQ(ProfileManager::instance->profileList().size(), 1u);
    ASSERT_NE(LoadingScreen::instance, nullptr);
    EXPECT_FALSE(LoadingScreen::instance->view->activeSelf());
    EXPECT_FALSE(MapLoadScreen::instance->isLoading());

    std::vector<int> order = {lineOf("Analytics configured"), lineOf("Unacking to"), lineOf("Logo"),
                              lineOf("Starting on the first map"), lineOf("Loading scene Game"),
                              lineOf("Loading duration: "), lineOf("Finish Load")};
    // A missing text gives -1, which at the front of the list would still count as sorted, so
    // presence is checked separately from order.
    for (int at : order) EXPECT_GE(at, 0);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
}

// Does not use the fixture, because each case needs a world and a data folder of its own.
TEST(StartupTutorialTest, AnUnfinishedTutorialEmptiesTheProfileBeforeTheFirstMap) {
    struct Case {
        int tutorial;
        bool emptied;
    };
    // Only the tutorial value 3 counts as unfinished here; 0 and -1 leave the profile as it was,
    // and the -1 itself must survive.
    for (Case c : {Case{3, true}, Case{0, false}, Case{-1, false}}) {
        test::TestWorld w;
        MapCatalog::resetForTesting();
        // Drops the scenes of the previous round, whose game builder refers to a world that no
        // longer exists.
        engine::SceneManager::unregisterAll();
        registerGameScenes();
        // No map in this data folder: a bare game scene keeps the failed load from sending us back.
        engine::SceneManager::registerScene("Game", [&w](engine::Scene&) { w.create("GameMarker"); });
        std::string folder = (w.dataDir() / "Profile 638000000000000001").string();
        fs::create_directories(folder);
        {
            // The inner block ends this store's life before the game opens the same folder.
            ProfileStore store(folder);
            store.setInt("Tutorial", c.tutorial);
            store.setInt("Odometer", 777);
            store.save();
        }
        engine::SceneManager::loadScene("Main");
        w.stepSeconds(3.0);
        ASSERT_NE(ProfileManager::instance->profile, nullptr) << c.tutorial;
        // Emptying clears the values but keeps the profile: the chosen one still lives in the same
        // folder.
        EXPECT_EQ(ProfileManager::instance->profile->folder, folder);
        EXPECT_EQ(ProfileManager::instance->profile->getInt("Odometer", 0), c.emptied ? 0 : 777) << c.tutorial;
        EXPECT_EQ(ProfileManager::instance->profile->getInt("Tutorial", 0), c.emptied ? 0 : c.tutorial);
        EXPECT_EQ(w.logContains("tutorial was left unfinished"), c.emptied);
    }
    engine::SceneManager::unregisterAll();
    MapCatalog::resetForTesting();
}

TEST_F(StartupTest, ABuildThatShowsProfilesStopsAtTheProfileList) {
    std::string folder = writeProfile(3);
    engine::SceneManager::loadScene("Main");
    world.step();
    ASSERT_NE(GameApp::instance, nullptr);
    // GameApp exists only once the scene has run a frame, and the flag has to be set before the
    // logo ends, when the startup decides where to go.
    GameApp::instance->showProfiles = true;
    world.stepSeconds(4.0);
    ASSERT_NE(ProfileListScreen::instance, nullptr);
    EXPECT_TRUE(ProfileListScreen::instance->isShown());
    EXPECT_EQ(ProfileListScreen::instance->selected, nullptr);
    EXPECT_EQ(gameLoads, 0);
    EXPECT_EQ(ProfileManager::instance->profile, nullptr) << "no profile is chosen";
    // A new store reads the values from disk. The tutorial value 3 would have emptied the profile
    // on the way into the game, so 777 shows that the startup stopped before that.
    EXPECT_EQ(ProfileStore(folder).getInt("Odometer", 0), 777) << "and none is touched";
    EXPECT_EQ(GameObject::find("StartupScreen/Logo"), nullptr);
}

// ---- loading screen ----

// A scene that builds itself over four frames.
engine::Generator<float> slowScene(int& built) {
    // Each yielded value is the load's progress for that frame. The counter goes up after the last
    // yield, so it counts finished builds and not started ones. The coroutine keeps a reference,
    // so built must outlive the load.
    for (float p : {0.25f, 0.5f, 0.75f}) co_yield p;
    ++built;
}

TEST_F(StartupTest, TheLoadingBarFollowsTheLoadAndTheCallbackRunsOnceAfterTheViewIsOff) {
    engine::SceneManager::loadScene("Main");
    world.step();
    auto* loading = LoadingScreen::instance;
    ASSERT_NE(loading, nullptr);
    int built = 0;
    engine::SceneManager::registerSteppedScene("Slow", [&built](engine::Scene&) { return slowScene(built); });

    int calls = 0;
    bool viewOffAtCall = false;
    std::vector<float> bar;
    // The callback records the view's state at the moment it is called, because afterwards it
    // could no longer be told whether the view went off first.
    loading->loadScene("Slow", [&] {
        ++calls;
        viewOffAtCall = !loading->view->activeSelf();
    });
    EXPECT_TRUE(loading->view->activeSelf());
    // The limit of 120 frames turns a load that never ends into a failed check instead of an
    // endless loop. Showing and hiding take 0.7 s together, about 42 frames, so a normal load fits
    // well inside.
    for (int i = 0; i < 120 && loading->isLoading(); ++i) {
        world.step();
        bar.push_back(loading->bar->value());
    }
    // Extra frames in which a second call of the callback would show up.
    world.step(10);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(viewOffAtCall);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << ::testing::PrintToString(bar);
    EXPECT_EQ(bar.front(), 0.0f);
    EXPECT_EQ(bar.back(), 1.0f);
    // Of the three steps 0.25, 0.5 and 0.75 at least two have to be seen on the bar; a bar that
    // jumped from 0 to 1 would still pass the sorted check.
    EXPECT_GE(std::count_if(bar.begin(), bar.end(), [](float v) { return v > 0 && v < 1; }), 2) << "it moved in steps";
    // Show and hide each take 0.35 s of the frames.
    EXPECT_GE(bar.size(), 40u);
    EXPECT_TRUE(world.logContains("Loading duration: "));
    EXPECT_NE(loading->versionText->text().find("0.1.0"), std::string::npos);

    // A scene the build does not have: logged, the screen goes away, no callback.
    loading->loadScene("Nowhere", [&] { ++calls; });
    world.stepSeconds(1.5);
    EXPECT_FALSE(loading->isLoading());
    EXPECT_FALSE(loading->view->activeSelf());
    EXPECT_TRUE(world.logContains("Scene 'Nowhere' could not be loaded"));
    // The counter is shared with the first load, so 1 means that the failed load added nothing.
    EXPECT_EQ(calls, 1);
}

}  // namespace
