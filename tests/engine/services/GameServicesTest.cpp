/*
 * Tests saved games kept on disk by the local service, then the in-memory fake. Work goes through
 * a handle: openSnapshot yields a SavedGame, readSnapshot fetches its bytes, and a successful
 * commitSnapshot stores new bytes and closes the handle, so the next commit needs another open.
 * The local service answers requests in a later frame, which the fixture's helpers hide by
 * stepping the world once before they return. Opening needs a signed-in user, whose id names the
 * folder that holds the files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "engine/core/Runtime.h"
#include "engine/io/FileSystem.h"
#include "engine/services/FakeGameServices.h"
#include "engine/services/LocalGameServices.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct LocalSaves : ::testing::Test {
    test::TestWorld w;
    LocalGameServices& gs = w.runtime().system<LocalGameServices>();

    void SetUp() override {
        // The user has to be set before signIn, which takes the id and name from here.
        gs.setLocalUser("alice", "Alice");
        bool ok = false;
        gs.signIn([&](bool r) { ok = r; });
        w.step();
        ASSERT_TRUE(ok);
    }
    // The saves lie beside the data folder, not in it, so they are removed separately. This body
    // runs before w is destroyed, which cloud() relies on for the path. The error code keeps a
    // failed removal from throwing out of the destructor.
    ~LocalSaves() override {
        std::error_code ec;
        std::filesystem::remove_all(cloud(), ec);
    }
    // Adds a suffix to the folder's own name: a data folder /tmp/x gives /tmp/x-cloud.
    std::filesystem::path cloud() const {
        auto d = w.dataDir();
        return d.parent_path() / (d.filename().string() + "-cloud");
    }

    // Requests the snapshot, steps one frame for the answer and checks its status. The callback
    // writes to locals by reference, so it has to run during that step and not after the return.
    std::shared_ptr<SavedGame> open(const std::string& name, SnapshotStatus expect = SnapshotStatus::Success) {
        std::shared_ptr<SavedGame> game;
        // Starts as a failure so that a callback that never ran is not taken for Success.
        SnapshotStatus status = SnapshotStatus::IoError;
        gs.openSnapshot(name, SnapshotSource::CacheOrNetwork, SnapshotConflict::LongestPlaytime,
                        [&](SnapshotStatus s, std::shared_ptr<SavedGame> g) {
                            status = s;
                            game = std::move(g);
                        });
        w.step();
        EXPECT_EQ(status, expect) << toString(status);
        return game;
    }
    // Returns the status unchecked, unlike open, so a test can compare it with an expected failure
    // or ignore it. The bytes are taken by value and moved on to the service.
    SnapshotStatus commit(const std::shared_ptr<SavedGame>& g, double played, std::vector<std::uint8_t> bytes) {
        SnapshotStatus status = SnapshotStatus::IoError;
        gs.commitSnapshot(g, {played, "Saved game at now"}, std::move(bytes),
                          [&](SnapshotStatus s, std::shared_ptr<SavedGame>) { status = s; });
        w.step();
        return status;
    }
    std::pair<SnapshotStatus, std::vector<std::uint8_t>> read(const std::shared_ptr<SavedGame>& g) {
        std::pair<SnapshotStatus, std::vector<std::uint8_t>> r{SnapshotStatus::IoError, {}};
        gs.readSnapshot(g, [&](SnapshotStatus s, std::vector<std::uint8_t> b) { r = {s, std::move(b)}; });
        w.step();
        return r;
    }
};

}  // namespace

TEST_F(LocalSaves, SignInAsTheLocalUser) {
    EXPECT_TRUE(gs.isSignedIn());
    EXPECT_EQ(gs.userId(), "alice");
    EXPECT_EQ(gs.userName(), "Alice");
    EXPECT_EQ(&GameServices::instance(), static_cast<GameServices*>(&gs));
    int outs = 0;
    gs.signedOut.addListener([&] { ++outs; });
    gs.signOut();
    // signedOut is raised inside signOut, with no step in between, whereas signIn answers in a
    // later frame.
    EXPECT_EQ(outs, 1);
    EXPECT_FALSE(gs.isSignedIn());
    EXPECT_EQ(gs.userId(), "");
    open("Data", SnapshotStatus::NotSignedIn);

    // Without any user name, signing in fails.
    gs.setLocalUser("", "");
    // Starts at the opposite of the expected answer, so the check before the step shows that the
    // callback has not run and the one after it shows that it has.
    bool result = true;
    std::string who = "?";
    gs.signedIn.addListener([&](const std::string& id) { who = id; });
    gs.signIn([&](bool ok) { result = ok; });
    EXPECT_TRUE(result);  // answers in a later frame
    w.step();
    EXPECT_FALSE(result);
    // A failed sign-in does not raise signedIn, so who keeps its marker.
    EXPECT_EQ(who, "?");
}

// A run killed while it wrote a snapshot leaves "<name>.snapshot.tmp<pid>-..." beside it; signing in
// again removes it once its process has ended.
TEST_F(LocalSaves, TemporariesOfKilledSnapshotWritesGoAtSignIn) {
    // SetUp has already signed in, so the user is signed out first to make the sign-in below run
    // again over the files planted here. The folder is created by hand because nothing has been
    // saved yet.
    gs.signOut();
    std::filesystem::create_directories(gs.userFolder());
    // The two names differ only in the process number. The file of an ended process can go, but
    // that of a running one, here the test itself, may belong to a write in progress and must
    // stay.
    const auto stale = gs.userFolder() / ("Data.snapshot.tmp" + std::to_string(test::endedProcessId()) + "-5-0");
    const auto live = gs.userFolder() / ("Data.snapshot.tmp" + std::to_string(::getpid()) + "-5-0");
    std::ofstream(stale) << "half";
    std::ofstream(live) << "being written";
    gs.signIn([](bool) {});
    w.step();
    ASSERT_TRUE(gs.isSignedIn());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
}

TEST_F(LocalSaves, SnapshotRoundTrip) {
    // Opening a name that has no file yet succeeds and gives an empty snapshot with zero play
    // time.
    auto g = open("Data");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->metadata().name, "Data");
    EXPECT_EQ(g->metadata().totalPlayedSeconds, 0.0);  // never written
    EXPECT_EQ(read(g).second.size(), 0u);

    // The 0 and the 255 are there to catch any handling of the bytes as text, which could stop at
    // the zero.
    std::vector<std::uint8_t> profile{1, 2, 3, 0, 255, 7};
    EXPECT_EQ(commit(g, 100, profile), SnapshotStatus::Success);
    EXPECT_FALSE(g->isOpen());  // a commit closes the handle
    EXPECT_EQ(commit(g, 100, profile), SnapshotStatus::NotOpen);

    auto again = open("Data");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->metadata().totalPlayedSeconds, 100.0);
    EXPECT_EQ(again->metadata().description, "Saved game at now");
    EXPECT_GT(again->metadata().lastModifiedMs, 0);
    auto [status, bytes] = read(again);
    EXPECT_EQ(status, SnapshotStatus::Success);
    EXPECT_EQ(bytes, profile);

    // Stored beside the data folder, per user, with no temporary file left behind.
    auto folder = cloud() / "alice";
    EXPECT_EQ(gs.userFolder(), folder);
    EXPECT_TRUE(std::filesystem::exists(folder / "Data.snapshot"));
    EXPECT_EQ(FileSystem::listFiles(folder).size(), 1u);

    // Replacing keeps only the new content.
    EXPECT_EQ(commit(again, 250, {9}), SnapshotStatus::Success);
    // One byte where six were before: writing over the old content without shortening it would
    // leave a tail here.
    EXPECT_EQ(read(open("Data")).second, std::vector<std::uint8_t>{9});

    auto second = open("Second slot");
    commit(second, 5, {4, 4});
    std::vector<SnapshotMetadata> list;
    gs.listSnapshots([&](SnapshotStatus, std::vector<SnapshotMetadata> l) { list = std::move(l); });
    w.step();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Data");
    // The list reports the play time of the latest commit, 250, not the 100 of the first.
    EXPECT_EQ(list[0].totalPlayedSeconds, 250.0);
    EXPECT_EQ(list[1].name, "Second slot");

    SnapshotStatus del = SnapshotStatus::IoError;
    gs.deleteSnapshot("Second slot", [&](SnapshotStatus s) { del = s; });
    w.step();
    EXPECT_EQ(del, SnapshotStatus::Success);
    EXPECT_FALSE(std::filesystem::exists(folder / "Second slot.snapshot"));
}

TEST_F(LocalSaves, NamesAndDamagedFilesAreRefused) {
    // A snapshot's name becomes part of a file name, so an empty name, both kinds of slash, a
    // leading dot and a control character are refused. A space is allowed, as "Second slot" shows.
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "tab\tname", "x\\y"}) {
        open(bad, SnapshotStatus::InvalidName);
    }
    EXPECT_TRUE(w.logContains("Invalid snapshot name '../escape'"));
    EXPECT_FALSE(std::filesystem::exists(cloud().parent_path() / "escape.snapshot"));

    auto g = open("Data");
    commit(g, 100, {1, 2, 3});
    auto file = gs.userFolder() / "Data.snapshot";
    // The good bytes are kept both as the source of the damaged copy and to restore the file
    // afterwards.
    auto good = *FileSystem::readAllBytes(file);
    auto damaged = good;
    damaged.resize(damaged.size() - 2);  // cut short
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(damaged.data()),
                                                                 static_cast<std::streamsize>(damaged.size()));
    // The damage is noticed on opening, so no handle to cut-off data has to be read first.
    open("Data", SnapshotStatus::IoError);
    EXPECT_TRUE(w.logContains("Snapshot file damaged"));
    EXPECT_EQ(*FileSystem::readAllBytes(file), damaged);  // left as it was

    // A commit that cannot be written keeps the snapshot that was there.
    FileSystem::writeAllBytes(file, good);
    // Root may write whatever the folder's permissions say, so the failure below cannot be
    // provoked when running as root.
    if (geteuid() != 0) {
        auto h = open("Data");
        // Without write permission no file can be created or replaced in the folder, while the
        // existing snapshot stays readable.
        std::filesystem::permissions(gs.userFolder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(commit(h, 999, {7, 7, 7}), SnapshotStatus::IoError);
        // Restored before the checks, and also needed for the fixture's destructor to be able to
        // delete the folder's content.
        std::filesystem::permissions(gs.userFolder(), std::filesystem::perms::owner_all);
        EXPECT_EQ(*FileSystem::readAllBytes(file), good);
        // Only a successful commit closes the handle; after this failure the caller still holds it
        // for another try.
        EXPECT_TRUE(h->isOpen());
    }
}

TEST_F(LocalSaves, ConfiguredFolderAndSwitch) {
    test::TempDir elsewhere;
    // The pair holds the on switch and the folder. alice stays signed in across configure, so the
    // save works at once in the new place, and once switched off the answer is NotConfigured
    // rather than NotSignedIn.
    gs.configure({true, elsewhere.path()});
    commit(open("Data"), 1, {1});
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "alice" / "Data.snapshot"));
    gs.configure({false, {}});
    open("Data", SnapshotStatus::NotConfigured);
}

TEST(FakeSaves, InMemory) {
    test::TestWorld w;
    auto fake = std::make_shared<FakeGameServices>();
    GameServices::setInstance(fake);
    auto& gs = GameServices::instance();
    EXPECT_FALSE(gs.isSignedIn());
    bool ok = false;
    // The fake answers inside the call, so nothing in this test steps the world.
    gs.signIn([&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(gs.userId(), "tester");
    std::shared_ptr<SavedGame> g;
    gs.openSnapshot("Data", SnapshotSource::CacheOrNetwork, SnapshotConflict::LongestPlaytime,
                    [&](SnapshotStatus, std::shared_ptr<SavedGame> s) { g = s; });
    gs.commitSnapshot(g, {100, "d"}, {1, 2}, nullptr);
    // The commit was given no callback, so its effect is checked in the fake's own storage.
    EXPECT_EQ(fake->snapshots["Data"].bytes, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(fake->snapshots["Data"].metadata.totalPlayedSeconds, 100.0);
    fake->failOpen = true;
    SnapshotStatus st = SnapshotStatus::Success;
    gs.openSnapshot("Data", SnapshotSource::CacheOrNetwork, SnapshotConflict::LongestPlaytime,
                    [&](SnapshotStatus s, std::shared_ptr<SavedGame>) { st = s; });
    EXPECT_EQ(st, SnapshotStatus::IoError);
}
