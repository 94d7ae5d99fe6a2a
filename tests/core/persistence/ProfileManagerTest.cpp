/*
 * Runs a real profile manager in a test world and checks what it saves, loads, asks, uploads and
 * counts. The fixture installs fake hosts that take their answers from one shared Screens record
 * and note each call there, while saved components append to a shared journal, so call order can
 * be compared as well as results. Requested saves run in a later frame, so a test asks, steps the
 * world and only then looks. To see what reached the disk, tests open a second store on the same
 * folder. The journal and the cipher key are global state and are reset before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/persistence/PersistentObject.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileHost.h"
#include "tests/support/FakeHosts.h"
#include "core/runtime/HostRegistry.h"
#include "core/persistence/SavedBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "tests/support/TestWorld.h"
#include "core/text/Localization.h"

namespace fs = std::filesystem;

namespace {

// Entries read "load X" or "save X" in call order. Tests clear it after the load step so that the
// next comparison covers the save pass alone.
std::vector<std::string> journal;

// A saved component that writes one value and notes what it was asked to do.
class TestSaved : public engine::Cloneable<TestSaved, SavedBehaviour> {
public:
    std::string key;
    int value = 0;
    // When set, the save call is still journalled but throws before the value reaches the profile.
    bool broken = false;

    void loadFromProfile() override { journal.push_back("load " + name()); }
    void saveToProfile() override {
        SavedBehaviour::saveToProfile();
        // Journalled before the throw, so a broken component still shows that it was asked.
        journal.push_back("save " + name());
        if (broken) throw std::runtime_error("gearbox jammed");
        ProfileManager::instance->profile->setInt(key, value);
    }
};

// The screens and the catalogue as a test sees them: counted, and answering as told.
struct Screens {
    int asks = 0;
    bool answerYes = true;
    std::string lastQuestion;
    std::vector<std::string> loads;
    int mapLists = 0;
    int uploads = 0;
    int indicators = 0;
    // The map the host reports as current. The profile's own map is compared with it to decide
    // whether to ask.
    std::string currentMap = "MapA";
    // The map that showMapList switches to, which lets a test choose where a "no" answer ends up.
    std::string firstMap = "MapA";
    int maps = 2;
    bool loadFinal = false;
    // What the profile file held when the upload ran.
    int valueAtUpload = -1;
    // Must hold the current profile's folder before an upload runs, because uploadToCloud reads
    // the file there.
    std::string folder;

    // The test's screens and catalogue answer the profile code's calls.
    struct Host : ProfileHost {
        // Set by install right after the host is made. The overrides use it unchecked.
        Screens* s = nullptr;
        std::string currentMapUid() override { return s->currentMap; }
        std::string firstMapUid() override { return s->firstMap; }
        int mapCount() override { return s->maps; }
        std::string currentMapName() override { return "Map " + s->currentMap; }
        // Answers inside the call, so the chosen callback has finished when this returns and a
        // test can check the outcome without stepping the world.
        void askYesNo(const std::string& text, std::function<void()> yes, std::function<void()> no) override {
            ++s->asks;
            s->lastQuestion = text;
            if (s->answerYes) yes();
            else no();
        }
        // Acts as if the scene had loaded at once: whatever the caller chained in done runs before
        // this returns.
        void loadScene(const std::string& scene, std::function<void()> done) override {
            s->loads.push_back(scene);
            if (done) done();
        }
        // Extends the last entry instead of adding one, so "Game +map" shows that the map load
        // followed that scene load. A scene must have been loaded first.
        void showMapLoad() override { s->loads.back() += " +map"; }
        // Like the real list: the first map becomes current, which selects the profile again.
        void showMapList() override {
            ++s->mapLists;
            s->currentMap = s->firstMap;
            ProfileManager::instance->selectProfile(ProfileManager::instance->getCurrentProfile());
        }
        void uploadToCloud() override {
            ++s->uploads;
            // A new store reads the file, not the manager's memory. The result -1 means no "v" had
            // been written by then.
            s->valueAtUpload = ProfileStore(s->folder).getInt("v", -1);
        }
        void playSaveIndicator() override { ++s->indicators; }
        void showToast(const std::string&, float) override {}
        bool askPlayer(const std::string&, std::function<void()>, std::function<void()>) override { return false; }
    };
    struct App : test::FakeAppHost {
        Screens* s = nullptr;
        bool loadFinal() const override { return s->loadFinal; }
    };

    // The hosts keep a pointer to this object, so it must stay at the same address while they are
    // in use. Assigning a new Screens into the same variable is fine.
    void install() {
        test::installHost<ProfileHost, Host>().s = this;
        test::installHost<AppHost, App>().s = this;
    }
};

class ProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        ProfileStore::resetCipherKey();
        Localization::reset();
        // The fakes are in place before the manager component exists, so anything it asks while
        // starting reaches them.
        screens.install();
        auto* o = world.create("ProfileManager");
        manager = o->addComponent<ProfileManager>();
        // The manager has to outlive the reload of the main scene in the download test.
        engine::dontDestroyOnLoad(o);
    }

    // Fills the fields before the next world step, which is when the "load" entry appears.
    TestSaved* addSaved(const std::string& name, const std::string& key, int value, bool broken = false) {
        auto* t = world.create(name)->addComponent<TestSaved>();
        t->key = key;
        t->value = value;
        t->broken = broken;
        return t;
    }
    // Sets the manager's profile directly instead of through selectProfile, so no question is
    // asked and no scene load is recorded.
    std::shared_ptr<ProfileStore> current() {
        auto p = manager->getCurrentProfile();
        manager->profile = p;
        screens.folder = p->folder;
        return p;
    }
    // Counts entries that start with "save", one for each component in each pass. With a single
    // component this is the number of passes.
    int saves() const { return static_cast<int>(std::count_if(journal.begin(), journal.end(), [](auto& j) { return j.rfind("save", 0) == 0; })); }

    test::TestWorld world;
    Screens screens;
    ProfileManager* manager = nullptr;
};

}  // namespace

TEST_F(ProfileManagerTest, FirstRunCreatesAMainProfileWithoutSelectingIt) {
    auto p = manager->getCurrentProfile();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "Main");
    EXPECT_TRUE(p->creationDate.has_value());
    // Asking for the current profile creates one but leaves the manager's own field null.
    EXPECT_EQ(manager->profile, nullptr);
    std::string folderName = fs::path(p->folder).filename().string();
    // 26 characters are the 8 of "Profile " plus 18 more, and from index 8 on only digits may
    // follow.
    EXPECT_TRUE(folderName.size() == 26 && folderName.rfind("Profile ", 0) == 0 &&
                folderName.find_first_not_of("0123456789", 8) == std::string::npos)
        << folderName;
    EXPECT_TRUE(fs::exists(p->folder + ProfileStore::cryptFileName));
    // A second call must return the same object and not create another folder.
    EXPECT_EQ(manager->getCurrentProfile(), p);
    EXPECT_EQ(manager->profileList().size(), 1u);
}

TEST_F(ProfileManagerTest, TheListHoldsProfileFoldersOnly) {
    // "Profiles" lacks the space after the word, and "Profile 2" is made before "Profile 1" so
    // that the expected order is by name, not by creation.
    for (const char* d : {"Profile 2", "Profile 1", "Other", "Profiles"}) fs::create_directories(world.dataDir() / d);
    engine::FileSystem::writeAllText(world.dataDir() / "Profile 3", "a file, not a folder");
    const auto& list = manager->profileList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(fs::path(list[0]->folder).filename(), "Profile 1");
    EXPECT_EQ(fs::path(list[1]->folder).filename(), "Profile 2");
    EXPECT_FALSE(list[0]->loaded());  // nothing is read until a value is asked for
    EXPECT_TRUE(world.logContains(world.dataDir().string()));
}

TEST_F(ProfileManagerTest, ASavePassAsksEveryComponentInOrderAndSurvivesABrokenOne) {
    auto p = current();
    addSaved("A", "a", 1);
    addSaved("B", "b", 2, true);
    addSaved("C", "c", 3);
    // The components load in this frame, and by its end all three are in the manager's list.
    world.step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"load A", "load B", "load C"}));
    ASSERT_EQ(manager->objects.size(), 3u);

    journal.clear();
    manager->save(false);
    EXPECT_TRUE(journal.empty());  // it runs next frame
    world.step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"save A", "save B", "save C"}));
    EXPECT_TRUE(world.logContains("Saving object: B"));
    EXPECT_TRUE(world.logContains("gearbox jammed"));
    ProfileStore disk(p->folder);
    EXPECT_EQ(disk.getInt("a", 0), 1);
    // "c" comes after the broken component, so finding it on disk shows that the pass went on and
    // the file was still written.
    EXPECT_EQ(disk.getInt("c", 0), 3);
    // One indicator for the whole pass, not one for each component.
    EXPECT_EQ(screens.indicators, 1);

    // A destroyed component leaves the list.
    engine::destroy(engine::GameObject::find("B"));
    world.step(1);
    EXPECT_EQ(manager->objects.size(), 2u);
}

TEST_F(ProfileManagerTest, TwoRequestsRunTwoPassesAndOnlyAskedSavesUpload) {
    auto p = current();
    auto* t = addSaved("A", "v", 1);
    world.step(1);
    journal.clear();
    manager->save(false);
    // Both requests wait for the next frame, so both passes see 2 although the first was asked for
    // while the value was 1.
    t->value = 2;
    manager->save(true);
    world.step(1);
    EXPECT_EQ(saves(), 2);
    EXPECT_EQ(screens.uploads, 1);
    EXPECT_EQ(screens.valueAtUpload, 2);  // the file was written before the upload
}

TEST_F(ProfileManagerTest, AutosaveRunsEverySixtySecondsWithoutUploading) {
    current();
    addSaved("A", "v", 1);
    // The checks bracket the interval: none at 59.5 seconds, one at 60.5, two at 120.5.
    world.stepSeconds(59.5);
    EXPECT_EQ(saves(), 0);
    world.stepSeconds(1.0);
    EXPECT_EQ(saves(), 1);
    world.stepSeconds(60.0);
    EXPECT_EQ(saves(), 2);
    EXPECT_EQ(screens.uploads, 0);
}

TEST_F(ProfileManagerTest, QuittingSavesAtOnceAndDropsTheProfile) {
    auto p = current();
    auto* t = addSaved("A", "v", 1);
    world.step(2);
    t->value = 9;
    // No save was requested and no frame follows, so the 9 can reach the file only through the
    // shutdown itself.
    world.runtime().shutdown();
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(ProfileStore(p->folder).getInt("v", 0), 9);
}

TEST_F(ProfileManagerTest, TheNewMapQuestionIsAskedOnlyWhenItMattersAndNeverLoops) {
    struct Case {
        const char* name;
        const char* profileMap;  // where the profile was saved
        // The question is let through at -1, while 0 and 3 both suppress it.
        int tutorial;
        int maps;
        bool answerYes;
        const char* firstMap;
        int asks;
        int mapLists;
        std::vector<std::string> loads;
    };
    // Take the MapC row: the profile is from MapB and MapA is current, so it asks once. "No" opens
    // the list, which makes MapC current and selects the profile again from inside the first call.
    // MapC still differs from MapB, yet there must be no second question and only one load.
    const Case cases[] = {
        {"same map", "MapA", -1, 2, true, "MapA", 0, 0, {"Game +map"}},
        {"other map, yes", "MapB", -1, 2, true, "MapA", 1, 0, {"Game +map"}},
        {"other map, no: the list picks the profile's map", "MapB", -1, 2, false, "MapB", 1, 1, {"Game +map"}},
        {"other map, no, still another map: loads once", "MapB", -1, 2, false, "MapC", 1, 1, {"Game +map"}},
        {"other map, one map installed", "MapB", -1, 1, true, "MapA", 0, 0, {"Game +map"}},
        {"other map, tutorial not finished", "MapB", 0, 2, true, "MapA", 0, 0, {"Game +map"}},
        {"other map, tutorial step 3", "MapB", 3, 2, true, "MapA", 0, 0, {"Game +map"}},
    };
    for (const Case& c : cases) {
        screens = Screens{};
        screens.install();
        screens.maps = c.maps;
        screens.answerYes = c.answerYes;
        screens.firstMap = c.firstMap;
        // The values are set in memory only; this test never saves the store itself.
        auto p = std::make_shared<ProfileStore>((world.dataDir() / "Profile 7").string());
        p->setString("Map", c.profileMap);
        p->setInt("Tutorial", c.tutorial);
        manager->selectProfile(p);
        EXPECT_EQ(manager->profile, p) << c.name;
        EXPECT_EQ(screens.asks, c.asks) << c.name;
        EXPECT_EQ(screens.mapLists, c.mapLists) << c.name;
        EXPECT_EQ(screens.loads, c.loads) << c.name;
        if (c.asks) {
            EXPECT_EQ(screens.lastQuestion, Localization::translate("new_map_warning")) << c.name;
        }
    }
    // If the key came back untranslated, the comparison in the loop would still pass, so this
    // checks that a real text exists.
    EXPECT_NE(Localization::translate("new_map_warning"), "new_map_warning");
    EXPECT_TRUE(world.logContains("Profile Map UID:MapB, Map UID:MapA"));
}

TEST_F(ProfileManagerTest, APrebuiltMapIsItsOwnScene) {
    screens.loadFinal = true;
    manager->selectProfile(manager->getCurrentProfile());
    // With loadFinal set, the scene is named after the current map instead of "Game".
    EXPECT_EQ(screens.loads, std::vector<std::string>{"Map MapA +map"});
}

TEST_F(ProfileManagerTest, ADownloadedProfileReplacesTheLocalOneAndReloadsMain) {
    int mainBuilds = 0;
    engine::SceneManager::registerScene("Main", [&](engine::Scene&) { ++mainBuilds; });
    auto p = manager->getCurrentProfile();  // never loaded by anyone: the file must still change
    std::string folder = p->folder;
    // The manager holds no selected profile now, so profileFromBytes has to find the current one
    // itself.
    manager->profile.reset();
    ProfileStore downloaded;
    downloaded.setInt("coins", 77);
    engine::MemoryStream m;
    engine::BinaryWriter w(m);
    // This overload writes the plain record stream, without the cipher.
    downloaded.save(w);
    auto bytes = m.takeBytes();

    auto* kept = world.create("Kept");
    kept->addComponent<PersistentObject>();
    // The object moves to the persistent scene during this frame; without that, its removal
    // further down would prove nothing.
    world.step(1);
    ASSERT_EQ(kept->scene(), &world.runtime().persistentScene());

    // Damaged bytes are refused.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    // The stream is 18 bytes: 4 for the count, 6 for the key, 4 for the tag and 4 for the value.
    // The cut leaves three bytes of the value.
    manager->profileFromBytes(cut);
    EXPECT_TRUE(world.logContains("downloaded profile is damaged"));
    EXPECT_EQ(ProfileStore(folder).getInt("coins", 0), 0);

    manager->profileFromBytes(bytes);
    EXPECT_EQ(ProfileStore(folder).getInt("coins", 0), 77);
    EXPECT_EQ(mainBuilds, 1);  // between frames the scene loads at once
    EXPECT_TRUE(p->readOnly);
    p->setInt("coins", 5);
    p->save();  // a save during the reload writes nothing
    EXPECT_EQ(ProfileStore(folder).getInt("coins", 0), 77);
    world.step(1);
    EXPECT_FALSE(p->readOnly);
    // The reload clears persistent objects too, but the manager survives it.
    EXPECT_EQ(engine::GameObject::find("Kept"), nullptr);
    EXPECT_EQ(ProfileManager::instance, manager);
    // The bytes for the cloud are the same plain record stream that profileFromBytes took above.
    EXPECT_EQ(manager->profileToBytes(), [&] {
        engine::MemoryStream out;
        engine::BinaryWriter ow(out);
        p->save(ow);
        return out.takeBytes();
    }());
    // The scene builder holds a reference to the local mainBuilds, so it must not outlive this
    // test.
    engine::SceneManager::unregisterAll();
}

TEST_F(ProfileManagerTest, DeletingTheCurrentProfileKeepsItInMemory) {
    auto p = current();
    auto other = manager->createProfile("Second");
    EXPECT_EQ(manager->profileList().size(), 2u);
    manager->deleteProfile(p);
    EXPECT_FALSE(fs::exists(p->folder));
    EXPECT_EQ(manager->profileList().size(), 1u);
    EXPECT_EQ(manager->profile, p);
    // Cleared so that the message can only come from the save below.
    world.log().clear();
    manager->save(false);
    world.step(1);
    EXPECT_TRUE(world.logContains("Cannot write"));
    // The failed save must not bring the deleted folder back.
    EXPECT_FALSE(fs::exists(p->folder));
    EXPECT_TRUE(fs::exists(other->folder));
}

TEST_F(ProfileManagerTest, PlayedTimeIsCountedForTheCurrentProfileAndStoredWithEachSave) {
    auto other = manager->createProfile("Other");
    world.stepSeconds(10.0);
    EXPECT_EQ(manager->playedSeconds(*other), 0.0) << "no profile is played before one is chosen";
    auto p = current();
    // Stored time is the base and running time is added to it: 3000 plus 30 gives 3030 before any
    // save.
    p->setLong(ProfileManager::playedSecondsKey, 3000);
    world.stepSeconds(30.0);
    EXPECT_NEAR(manager->playedSeconds(*p), 3030.0, 0.1);
    manager->save(false);
    world.step(2);
    // The stored value is a whole number, so the tolerance is a full second here.
    EXPECT_NEAR(static_cast<double>(ProfileStore(p->folder).getLong(ProfileManager::playedSecondsKey, 0)), 3030.0, 1.0);

    // Time played after choosing another profile is that one's.
    manager->profile = nullptr;
    // Set by hand because current() is not used for this profile.
    screens.folder = other->folder;
    manager->selectProfile(other);
    world.stepSeconds(5.0);
    manager->save(false);
    world.step(2);
    EXPECT_NEAR(static_cast<double>(ProfileStore(other->folder).getLong(ProfileManager::playedSecondsKey, 0)), 5.0, 1.0);
    // The 5 seconds went to the other profile; this one stays at 3030.
    EXPECT_NEAR(static_cast<double>(p->getLong(ProfileManager::playedSecondsKey, 0)), 3030.0, 1.0);
}
