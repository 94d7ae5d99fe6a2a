/*
 * Checks when the cloud save downloads, uploads, asks or refuses, by running the real
 * CloudSaveManager and ProfileManager against an in-memory game service. Rig builds the world,
 * puts ScriptedClient in front of the fake service and installs CloudScreens to catch toasts and
 * questions. A test stores the last synced user in the preferences, places a snapshot, then signs
 * in, saves or uploads. It then compares the completions in results, the fake's call list, the
 * snapshot bytes and the local profile. The service's user is "driver-b", so a different stored
 * user makes the account count as new here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakeHosts.h"
#include "core/persistence/CloudSaveManager.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/persistence/SavedBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Preferences.h"
#include "engine/services/FakeGameServices.h"
#include "tests/support/TestWorld.h"
#include "core/text/Localization.h"

using engine::FakeGameServices;
using engine::Preferences;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The in-memory fake behind a client that can hold its answers back (to change who is signed in
// before they arrive) or give each answer more than once.
class ScriptedClient final : public engine::GameServices {
public:
    explicit ScriptedClient(std::shared_ptr<FakeGameServices> inner) : fake(std::move(inner)) {}

    void configure(const engine::GameServicesConfig& c) override { fake->configure(c); }
    bool isSignedIn() const override { return fake->isSignedIn(); }
    std::string userId() const override { return fake->userId(); }
    std::string userName() const override { return fake->userName(); }
    // Sign-in, open, read and commit pass their callback through answer(), which is where hold and
    // repeats take effect.
    void signIn(std::function<void(bool)> done) override { fake->signIn(answer(std::move(done))); }
    void signOut() override { fake->signOut(); }
    void openSnapshot(const std::string& name, engine::SnapshotSource s, engine::SnapshotConflict c,
                      OpenDone done) override {
        fake->openSnapshot(name, s, c, answer(std::move(done)));
    }
    void readSnapshot(const std::shared_ptr<engine::SavedGame>& g,
                      std::function<void(engine::SnapshotStatus, Bytes)> done) override {
        fake->readSnapshot(g, answer(std::move(done)));
    }
    void commitSnapshot(const std::shared_ptr<engine::SavedGame>& g, const engine::SnapshotUpdate& u, Bytes bytes,
                        OpenDone done) override {
        fake->commitSnapshot(g, u, std::move(bytes), answer(std::move(done)));
    }
    // Listing and deleting go straight to the fake, so hold and repeats do not touch them.
    void listSnapshots(std::function<void(engine::SnapshotStatus, std::vector<engine::SnapshotMetadata>)> d) override {
        fake->listSnapshots(std::move(d));
    }
    void deleteSnapshot(const std::string& name, std::function<void(engine::SnapshotStatus)> d) override {
        fake->deleteSnapshot(name, std::move(d));
    }

    // Empties the list before running it, because a released answer may send the next request
    // while hold is still set. That request's answer lands in the fresh list and waits for the
    // next call, so an open and the read that follows it take two releases.
    void releaseHeld() {
        auto run = std::exchange(held, {});
        for (auto& f : run) f();
    }

    std::shared_ptr<FakeGameServices> fake;
    // Read when an answer is delivered, not when the request is made, so a held answer is given as
    // often as repeats says at its release.
    int repeats = 1;
    bool hold = false;
    std::vector<std::function<void()>> held;

private:
    // Wraps a callback in one of the same signature. The arguments are copied into the stored
    // function, so they outlive the fake's call while held, and they are passed on as copies, so a
    // second delivery gets the full values again and not moved-from ones.
    template <class... A>
    std::function<void(A...)> answer(std::function<void(A...)> done) {
        return [this, done](A... args) {
            auto give = [this, done, args...] {
                for (int i = 0; i < repeats; ++i) done(args...);
            };
            if (hold) held.push_back(give);
            else give();
        };
    }
};

// A saved component whose value lands in the profile during the save pass.
class Odometer : public engine::Cloneable<Odometer, SavedBehaviour> {
public:
    // Reaches the profile only through saveToProfile(), so finding it in a file or snapshot proves
    // that the save pass ran before the bytes were taken.
    int km = 0;
    void saveToProfile() override { ProfileManager::instance->profile->setInt("Odometer", km); }
};

// Gives the record form that snapshots hold, without going through a file. The tests compare these
// bytes directly.
Bytes recordsOf(ProfileStore& store) {
    engine::MemoryStream m;
    engine::BinaryWriter w(m);
    store.save(w);
    return m.takeBytes();
}

// Builds a copy that can be told from the local profile by its money, usually 9000 against 500.
// Equal amounts must give equal bytes, since later checks call this again to see whether a
// snapshot was left alone.
Bytes profileWithMoney(int money) {
    ProfileStore p;
    p.setInt("Money", money);
    p.setString("Version", "0.1.0");
    return recordsOf(p);
}

// What the cloud save reaches of the screens: saves with upload go to the cloud save as in the game,
// toasts are kept, and a question goes to the test when it asks for one (else nobody answers: no).
struct CloudScreens : ProfileHost::Null {
    // Points at the Rig's list and has to be set before the first toast; the Rig does so right
    // after installing the screens.
    std::vector<std::string>* toasts = nullptr;
    // When empty, askPlayer() returns false and runs neither callback, which stands for having
    // nobody to ask.
    std::function<void(const std::string&, std::function<void()>, std::function<void()>)> ask;
    void uploadToCloud() override {
        // There is no instance once the component is destroyed, and a save with upload then stops
        // here.
        if (CloudSaveManager* cloud = CloudSaveManager::instance) cloud->uploadToCloud();
    }
    // Kept as the text and whole seconds, so a toast shown for 5 seconds ends in " 5".
    void showToast(const std::string& text, float seconds) override {
        toasts->push_back(text + " " + std::to_string(static_cast<int>(seconds)));
    }
    bool askPlayer(const std::string& text, std::function<void()> yes, std::function<void()> no) override {
        if (!ask) return false;
        ask(text, std::move(yes), std::move(no));
        return true;
    }
};

// A fresh headless game with a profile manager, the fake account service behind a scripted
// client, and "Main" counted when a download reloads it.
struct Rig {
    // The key, language and preferences are process-wide, so they are reset before anything here
    // uses them. The client has to be installed before a cloud save component is added, because
    // that component signs in as it wakes. The manager's object is kept across scene loads since a
    // download reloads "Main".
    Rig() {
        screens = &test::installHost<ProfileHost, CloudScreens>();
        screens->toasts = &toasts;
        ProfileStore::resetCipherKey();
        Localization::reset();
        Preferences::reload();
        fake->user = "driver-b";
        engine::GameServices::setInstance(client);
        engine::SceneManager::registerScene("Main", [this](engine::Scene&) { ++mainLoads; });
        managerObject = world.create("ProfileManager");
        manager = managerObject->addComponent<ProfileManager>();
        engine::dontDestroyOnLoad(managerObject);
    }
    // The "Main" loader captures this Rig, so it must not stay registered after the Rig is gone.
    ~Rig() {
        engine::SceneManager::unregisterAll();
    }

    // A saved local profile holding Money = 500, made current.
    std::shared_ptr<ProfileStore> localProfile() {
        // Saved before it becomes current, so a file with Money = 500 exists for the later
        // before-and-after comparisons.
        auto p = manager->createProfile("Main");
        p->setInt("Money", 500);
        p->save();
        manager->profile = p;
        return p;
    }
    // A missing file reads as empty bytes, so comparing never fails on the read itself.
    static Bytes localFile(const std::shared_ptr<ProfileStore>& p) {
        return engine::FileSystem::readAllBytes(p->folder + ProfileStore::cryptFileName).value_or(Bytes{});
    }
    // The seconds become the snapshot's totalPlayedSeconds, the figure weighed against the local
    // play time before an upload.
    void putSnapshot(double seconds, Bytes bytes) {
        fake->snapshots["Data"] = {{"Data", "earlier", seconds, 1}, std::move(bytes)};
    }
    // The component as the game makes it: beside the profile manager, signing in when it wakes.
    CloudSaveManager* addCloudSave() { return managerObject->addComponent<CloudSaveManager>(); }
    // The same without the sign-in at wake, for requests the test makes itself.
    CloudSaveManager* addQuietCloudSave() {
        // The sign-in at wake is refused, so it triggers no synchronisation. Sign-in then works
        // again and the call list is cleared, so that later counts cover only the test's own
        // requests.
        fake->authenticates = false;
        auto* c = addCloudSave();
        fake->authenticates = true;
        fake->calls.clear();
        return c;
    }
    // Matches whole entries, such as "read Data", and not parts of them.
    int calls(const std::string& what) const {
        return static_cast<int>(std::count(fake->calls.begin(), fake->calls.end(), what));
    }
    int commits() const { return calls("commit Data"); }
    // Appends each completion in the order it arrives, across all requests of a test. A completion
    // called twice therefore shows up as an extra entry.
    CloudSaveManager::Completion record() {
        return [this](bool ok) { results.push_back(ok); };
    }

    test::TestWorld world;
    // Declared before client, whose initialiser copies this pointer; swapping the two would hand
    // the client an empty one.
    std::shared_ptr<FakeGameServices> fake = std::make_shared<FakeGameServices>();
    std::shared_ptr<ScriptedClient> client = std::make_shared<ScriptedClient>(fake);
    engine::GameObject* managerObject = nullptr;
    ProfileManager* manager = nullptr;
    std::vector<std::string> toasts;
    CloudScreens* screens = nullptr;
    std::vector<bool> results;
    int mainLoads = 0;
};

// Empty has a snapshot with no bytes, Cut lacks the last three bytes of a good one, and NoValues
// is a well-formed record stream that holds no values.
enum class Snap { None, Good, Empty, Cut, NoValues };

TEST(CloudSaveTest, SignInDownloadsForANewAccountAndUploadsOtherwise) {
    // storedUser is the account remembered from the last synchronisation, and userAfter what must
    // be remembered afterwards. ok is the single completion expected, and a null logLine skips the
    // log check.
    struct Case {
        const char* what;
        const char* storedUser;
        Snap snapshot;
        double seconds;
        bool authenticates, failOpen, failRead, failCommit;
        bool ok, downloads, uploads;
        const char* userAfter;
        const char* logLine;
    };
    // The local profile counts as played for 100 seconds, which is what its uploads carry. A copy
    // at 9999 is therefore ahead and blocks the upload, one at 100 is level and gets replaced, and
    // one at 0 counts as never uploaded, so even a new account uploads instead of downloading.
    const Case cases[] = {
        {"another account's first sign-in", "driver-a", Snap::Good, 250, true, false, false, false,
         true, true, false, "driver-b", "Load from cloud success"},
        {"first sign-in on a new installation", "", Snap::Good, 250, true, false, false, false,
         true, true, false, "driver-b", "Cloud Total seconds: 250, is new user: True"},
        // A copy played longer than the local profile is not replaced unasked (no one to ask here).
        {"the same account with a copy played longer", "driver-b", Snap::Good, 9999, true, false, false, false,
         false, false, false, "driver-b", "Not saved to cloud: the saved game holds more progress (9999 s played)"},
        {"the same account with a copy played as long", "driver-b", Snap::Good, 100, true, false, false, false,
         true, false, true, "driver-b", "is new user: False"},
        // The account now holds this installation's profile: the next sign-in must not bring this
        // copy back over later local progress.
        {"a new account whose copy was never uploaded", "driver-a", Snap::Good, 0, true, false, false, false,
         true, false, true, "driver-b", "Not loaded from cloud"},
        {"a new account without any saved game", "driver-a", Snap::None, 0, true, false, false, false,
         true, false, true, "driver-b", "Cloud Total seconds: 0"},
        {"sign-in refused", "driver-a", Snap::Good, 250, false, false, false, false,
         false, false, false, "driver-a", nullptr},
        {"the saved game does not open", "driver-a", Snap::Good, 250, true, true, false, false,
         false, false, false, "driver-a", nullptr},
        // Not remembered: the download is tried again at the next sign-in.
        {"the saved game cannot be read", "driver-a", Snap::Good, 250, true, false, true, false,
         false, false, false, "driver-a", "Load from cloud error!"},
        {"an empty saved game", "driver-a", Snap::Empty, 250, true, false, false, false,
         false, false, false, "driver-a", "The cloud copy is empty"},
        {"a cut-short saved game", "driver-a", Snap::Cut, 250, true, false, false, false,
         false, false, false, "driver-a", "downloaded profile is damaged"},
        {"a saved game without values", "driver-a", Snap::NoValues, 250, true, false, false, false,
         false, false, false, "driver-a", "downloaded profile is empty"},
        {"the upload fails", "driver-b", Snap::Good, 100, true, false, false, true,
         false, false, false, "driver-b", "Save to cloud error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        // Set after the Rig is built, because its constructor reloads the preferences, and before
        // the sign-in that reads it.
        Preferences::setString(CloudSaveManager::lastUserKey, c.storedUser);
        auto local = r.localProfile();
        Bytes before = Rig::localFile(local);
        Bytes good = profileWithMoney(9000);
        Bytes snapshotBytes;
        if (c.snapshot == Snap::Good) snapshotBytes = good;
        if (c.snapshot == Snap::Cut) snapshotBytes.assign(good.begin(), good.end() - 3);
        if (c.snapshot == Snap::NoValues) {
            ProfileStore empty;
            snapshotBytes = recordsOf(empty);
        }
        if (c.snapshot != Snap::None) r.putSnapshot(c.seconds, snapshotBytes);
        r.fake->failOpen = c.failOpen;
        r.fake->failRead = c.failRead;
        r.fake->failCommit = c.failCommit;

        auto* cloud = r.addQuietCloudSave();
        // Has to follow addQuietCloudSave(), which leaves sign-in allowed and would undo a row
        // that refuses it.
        r.fake->authenticates = c.authenticates;
        cloud->signIn(r.record());
        r.world.step(2);

        // Compares the whole list, so a missing or a second completion fails as well as a wrong
        // one.
        EXPECT_EQ(r.results, std::vector<bool>{c.ok});
        if (c.logLine) {
            EXPECT_TRUE(r.world.logContains(c.logLine));
        }
        EXPECT_EQ(Preferences::getString(CloudSaveManager::lastUserKey), c.userAfter);
        std::string backup = local->folder + ProfileStore::cryptFileName + CloudSaveManager::backupSuffix;
        if (c.downloads) {
            // Reads the file through a new store and then the live object, since a download has to
            // replace both. The backup must hold the exact bytes the file had before.
            EXPECT_EQ(ProfileStore(local->folder).getInt("Money", 0), 9000);
            EXPECT_EQ(local->getInt("Money", 0), 9000);
            EXPECT_EQ(engine::FileSystem::readAllBytes(backup).value_or(Bytes{}), before);
            EXPECT_EQ(r.mainLoads, 1);
        } else {
            EXPECT_EQ(Rig::localFile(local), before);
            EXPECT_EQ(local->getInt("Money", 0), 500);
            EXPECT_EQ(r.mainLoads, 0);
        }
        auto stored = r.fake->snapshots.find("Data");
        if (c.uploads) {
            ASSERT_NE(stored, r.fake->snapshots.end());
            EXPECT_EQ(stored->second.bytes, r.manager->profileToBytes());
            EXPECT_EQ(stored->second.metadata.totalPlayedSeconds, 100.0);
            EXPECT_EQ(r.toasts, std::vector<std::string>{Localization::translate("uploaded_to_cloud") + " 5"});
        } else {
            // The fake lists a commit even when it fails, so the failing upload counts one. In the
            // other rows without an upload, the refusal comes before any commit is sent.
            EXPECT_EQ(r.commits(), c.failCommit ? 1 : 0);
            // Without a snapshot stored is the end iterator and must not be dereferenced.
            if (c.snapshot != Snap::None) {
                EXPECT_EQ(stored->second.bytes, snapshotBytes);
                EXPECT_EQ(stored->second.metadata.totalPlayedSeconds, c.seconds);
            }
            EXPECT_TRUE(r.toasts.empty());
        }
    }
}

TEST(CloudSaveTest, TheGameSignsInWhenItWakesAndAnAccountSyncedOnceKeepsUploading) {
    Rig r;
    auto local = r.localProfile();
    r.putSnapshot(0, {});  // an account that never uploaded
    r.addCloudSave();
    EXPECT_TRUE(r.world.logContains("Social User Login!"));
    EXPECT_TRUE(r.fake->config.savedGames);
    EXPECT_EQ(r.commits(), 1);

    // Played on, then the next start: it uploads this rather than bringing back the first copy.
    local->setInt("Money", 650);
    local->save();
    // Destroying the component, signing out and adding it again stands for a new start of the
    // game. The sign-out matters: a component that wakes with the user already signed in does not
    // synchronise.
    engine::destroyImmediate(r.managerObject->getComponent<CloudSaveManager>());
    r.fake->setSignedIn(false);
    r.addCloudSave();
    EXPECT_TRUE(r.world.logContains("is new user: False"));
    EXPECT_EQ(r.commits(), 2);
    EXPECT_EQ(r.mainLoads, 0);
    EXPECT_EQ(local->getInt("Money", 0), 650);
    ProfileStore cloudCopy;
    auto stream = engine::MemoryStream::readOnly(r.fake->snapshots["Data"].bytes);
    engine::BinaryReader reader(stream);
    ASSERT_TRUE(cloudCopy.readRecords(reader));
    EXPECT_EQ(cloudCopy.getInt("Money", 0), 650);
}

TEST(CloudSaveTest, ASaveWithUploadCommitsTheSavedProfileAndAutosavesDoNot) {
    Rig r;
    auto local = r.localProfile();
    // Makes this a known account, so the sign-in at wake uploads at once and the counts below
    // start from one commit.
    Preferences::setString(CloudSaveManager::lastUserKey, "driver-b");
    r.addCloudSave();
    ASSERT_EQ(r.commits(), 1);
    auto* odometer = r.world.create("Truck")->addComponent<Odometer>();
    odometer->km = 4321;
    r.world.step(1);

    r.manager->save(false);
    r.world.step(2);
    EXPECT_EQ(r.commits(), 1);

    r.manager->save(true);
    r.world.step(2);
    ASSERT_EQ(r.commits(), 2);
    const auto& snap = r.fake->snapshots["Data"];
    // What was written to the file is what went up, the component's value included.
    ProfileStore onDisk(local->folder);
    onDisk.ensureLoaded();
    EXPECT_EQ(onDisk.getInt("Odometer", 0), 4321);
    EXPECT_EQ(snap.bytes, recordsOf(onDisk));
    EXPECT_EQ(snap.metadata.totalPlayedSeconds, 100.0);
    // rfind from position 0 tests for the prefix only; the next check asks for something after it.
    EXPECT_EQ(snap.metadata.description.rfind("Saved game at ", 0), 0u) << snap.metadata.description;
    EXPECT_GT(snap.metadata.description.size(), std::string("Saved game at ").size());
    EXPECT_TRUE(r.world.logContains("Save to cloud success " + std::to_string(snap.bytes.size()) + "bytes"));
    // One toast for the upload at wake and one for save(true); the autosave adds none.
    EXPECT_EQ(r.toasts.size(), 2u);

    // Gone with its object: saves no longer reach it.
    engine::destroyImmediate(r.managerObject->getComponent<CloudSaveManager>());
    r.manager->save(true);
    r.world.step(2);
    EXPECT_EQ(r.commits(), 2);
}

TEST(CloudSaveTest, AProfileThatIsNotLoadedOrHoldsNothingIsNeverUploaded) {
    for (bool damagedFile : {false, true}) {
        SCOPED_TRACE(damagedFile ? "a profile whose file cannot be read" : "no profile yet");
        Rig r;
        if (damagedFile) {
            // Thirteen bytes that do not load as a profile. The folder name fits the "Profile *"
            // pattern, so the manager still lists it, and uploading what it holds would replace a
            // good copy with nothing.
            auto folder = r.world.dataDir() / "Profile 123456789012345678";
            ASSERT_TRUE(engine::FileSystem::createDirectories(folder));
            ASSERT_TRUE(engine::FileSystem::writeAllBytes(folder.string() + ProfileStore::cryptFileName, Bytes(13, 0x5a)));
        }
        auto* cloud = r.addQuietCloudSave();
        // Sets the state directly instead of calling signIn(), so no synchronisation runs before
        // the two requests below.
        r.fake->setSignedIn(true);
        r.putSnapshot(100, profileWithMoney(9000));
        Preferences::setString(CloudSaveManager::lastUserKey, "driver-b");

        cloud->uploadToCloud(r.record());
        cloud->syncFromCloud(r.record());
        EXPECT_TRUE(r.world.logContains(damagedFile ? "Not saved to cloud: the profile holds nothing"
                                                    : "Not saved to cloud: no profile is loaded"));
        // None is made for the upload.
        EXPECT_EQ(engine::FileSystem::listDirectories(r.world.dataDir(), "Profile *").size(), damagedFile ? 1u : 0u);
        if (damagedFile) {
            // The synchronisation brings the account's copy back in place of the damaged file.
            r.world.step(4);
            EXPECT_TRUE(r.world.logContains("The local profile is damaged; restoring it from the cloud copy"));
            EXPECT_EQ(r.manager->profileList().front()->getInt("Money", 0), 9000);
            EXPECT_EQ(r.toasts, std::vector<std::string>{Localization::translate("restored_from_cloud") + " 5"});
        }

        // Nor without anyone signed in.
        r.fake->setSignedIn(false);
        cloud->uploadToCloud(r.record());
        cloud->syncFromCloud(r.record());
        r.world.step(2);

        // Four requests in order: upload and synchronise while signed in, then both again signed
        // out. Only the synchronisation over the damaged file succeeds, because it restores the
        // profile from the copy.
        EXPECT_EQ(r.results, (damagedFile ? std::vector<bool>{false, true, false, false} : std::vector<bool>(4, false)));
        EXPECT_EQ(r.commits(), 0);
        EXPECT_EQ(r.fake->snapshots["Data"].bytes, profileWithMoney(9000));
    }
}

TEST(CloudSaveTest, ACopyPlayedLongerIsReplacedOnlyWhenThePlayerSaysYes) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Rig r;
        auto local = r.localProfile();
        // 5000 seconds against the local 100 puts the copy ahead, so the upload has to ask first.
        r.putSnapshot(5000, profileWithMoney(9000));
        Preferences::setString(CloudSaveManager::lastUserKey, "driver-b");
        std::vector<std::string> questions;
        std::function<void()> answer;
        r.screens->ask = [&](const std::string& text, std::function<void()> y, std::function<void()> n) {
            questions.push_back(text);
            // Keeps the chosen callback instead of running it, which leaves the question open
            // while the test makes another upload request.
            answer = yes ? y : n;
        };
        auto* cloud = r.addQuietCloudSave();
        r.fake->setSignedIn(true);
        cloud->uploadToCloud(r.record());
        r.world.step(2);
        ASSERT_EQ(questions, std::vector<std::string>{Localization::translate("ask_overwrite_cloud")});
        // While it is asked, other saves do not ask again nor upload.
        cloud->uploadToCloud(r.record());
        r.world.step(2);
        EXPECT_EQ(questions.size(), 1u);
        EXPECT_EQ(r.commits(), 0);
        answer();
        r.world.step(2);
        EXPECT_EQ(r.commits(), yes ? 1 : 0);
        EXPECT_EQ(r.fake->snapshots["Data"].bytes == profileWithMoney(9000), !yes);
        // The second request is turned down at once and so completes first; the one that asked
        // completes only with the player's answer.
        EXPECT_EQ(r.results, (std::vector<bool>{false, yes}));

        // After a no the copy is kept for the rest of the run without asking; after a yes the copy is
        // this profile's and the next upload goes up at once.
        cloud->uploadToCloud(r.record());
        r.world.step(2);
        EXPECT_EQ(questions.size(), 1u);
        // After a yes the remembered answer covers this upload too, giving two commits in all;
        // after a no there are still none.
        EXPECT_EQ(r.commits(), yes ? 2 : 0);
        if (!yes) {
            EXPECT_TRUE(r.world.logContains("kept as the player chose"));
        }
    }
}

TEST(CloudSaveTest, AnAccountCopyNeverBroughtHereIsNotOverwritten) {
    Rig r;
    auto local = r.localProfile();
    r.putSnapshot(250, profileWithMoney(9000));
    // The stored user is another account, so driver-b's copy counts as never loaded on this
    // installation.
    Preferences::setString(CloudSaveManager::lastUserKey, "driver-a");

    // Signed in before the game started: no synchronisation, and that account's copy is left alone.
    r.fake->setSignedIn(true);
    auto* cloud = r.addCloudSave();
    // An empty call list shows that waking while signed in contacts the service for nothing, not
    // even to open the snapshot.
    EXPECT_EQ(r.fake->calls, std::vector<std::string>{});
    r.manager->save(true);
    r.world.step(2);
    EXPECT_TRUE(r.world.logContains("this account's saved game was never loaded here"));

    // A download that failed leaves the copy for the next sign-in rather than overwriting it.
    r.fake->setSignedIn(false);
    r.fake->failRead = true;
    cloud->signIn(r.record());
    // The failed read left driver-a as the remembered user, so this save is still refused and the
    // copy stays as it was.
    r.manager->save(true);
    r.world.step(2);
    EXPECT_EQ(r.commits(), 0);
    EXPECT_EQ(r.fake->snapshots["Data"].bytes, profileWithMoney(9000));

    // Signed out first so that the next signIn() goes through a full sign-in and tries the
    // download again, this time with reads working.
    r.fake->setSignedIn(false);
    r.fake->failRead = false;
    cloud->signIn(r.record());
    EXPECT_EQ(r.results, (std::vector<bool>{false, true}));
    EXPECT_EQ(local->getInt("Money", 0), 9000);
}

TEST(CloudSaveTest, AnswersForAnotherAccountOrGivenTwiceAreTakenOnce) {
    Rig r;
    auto local = r.localProfile();
    r.putSnapshot(250, profileWithMoney(9000));
    auto* cloud = r.addQuietCloudSave();

    // Every answer twice: one download, one completion.
    r.client->repeats = 2;
    cloud->signIn(r.record());
    EXPECT_EQ(r.results, std::vector<bool>{true});
    // The open answer also arrives twice, and only the first may send a read. A second read could
    // apply the download and reload "Main" again.
    EXPECT_EQ(r.calls("read Data"), 1);
    EXPECT_EQ(r.mainLoads, 1);
    r.world.step(1);
    cloud->uploadToCloud(r.record());
    EXPECT_EQ(r.commits(), 1);
    EXPECT_EQ(r.results, (std::vector<bool>{true, true}));

    // The player switches accounts while a download is on its way: it goes to no one.
    r.client->repeats = 1;
    // Forgetting the user makes driver-b count as new once more, so a download is due. Money = 1
    // marks this copy: it would show in the local profile if the late answer were applied.
    Preferences::setString(CloudSaveManager::lastUserKey, "");
    r.putSnapshot(250, profileWithMoney(1));
    r.client->hold = true;
    cloud->syncFromCloud(r.record());
    r.client->releaseHeld();  // the open arrives; the read goes out
    // The switch falls between the open and the read, so the answer arrives for an account that is
    // no longer signed in.
    r.fake->signOut();
    r.fake->user = "driver-c";
    r.fake->setSignedIn(true);
    r.client->releaseHeld();  // the read arrives
    // The abandoned download still completes, with false, so its caller is not left waiting. The
    // profile keeps the 9000 from the first download, and neither account is remembered as synced.
    EXPECT_EQ(r.results, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(local->getInt("Money", 0), 9000);
    EXPECT_EQ(Preferences::getString(CloudSaveManager::lastUserKey), "");
}

}  // namespace
