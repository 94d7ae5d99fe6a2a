/*
 * Plays the game services from a map of snapshots and runs completions before the call returns.
 * Operations add a line to calls even when they then fail, and the snapshot ones test sign-in
 * ahead of the handle and the failure switches. A snapshot is opened first, then read or committed
 * through its handle; the commit closes that handle, so another write needs a new open.
 */
#include "engine/services/FakeGameServices.h"

#include "engine/core/Log.h"

namespace engine {

void FakeGameServices::configure(const GameServicesConfig& c) {
    config = c;
    calls.push_back("configure");
}

// The signedIn event is raised only on the change from signed out to signed in, and before done
// runs. A user already signed in gets true without a second event.
void FakeGameServices::signIn(std::function<void(bool)> done) {
    calls.push_back("signIn");
    if (authenticates && !signedIn_) {
        signedIn_ = true;
        signedIn.invoke(user);
    }
    if (done) done(signedIn_);
}

void FakeGameServices::signOut() {
    calls.push_back("signOut");
    if (!signedIn_) return;
    signedIn_ = false;
    signedOut.invoke();
}

void FakeGameServices::openSnapshot(const std::string& name, SnapshotSource, SnapshotConflict, OpenDone done) {
    calls.push_back("open " + name);
    if (!done) return;
    if (!signedIn_) return done(SnapshotStatus::NotSignedIn, nullptr);
    if (failOpen) return done(SnapshotStatus::IoError, nullptr);
    auto it = snapshots.find(name);
    // An unknown name still opens with Success and zero play time, but enters the map only with a
    // commit.
    SnapshotMetadata meta = it != snapshots.end() ? it->second.metadata : SnapshotMetadata{name, "", 0.0, 0};
    done(SnapshotStatus::Success, std::make_shared<SavedGame>(meta));
}

void FakeGameServices::readSnapshot(const std::shared_ptr<SavedGame>& game,
                                    std::function<void(SnapshotStatus, std::vector<std::uint8_t>)> done) {
    calls.push_back("read " + (game ? game->metadata().name : std::string("?")));
    if (!done) return;
    if (!signedIn_) return done(SnapshotStatus::NotSignedIn, {});
    if (!game || !game->isOpen()) return done(SnapshotStatus::NotOpen, {});
    if (failRead) return done(SnapshotStatus::IoError, {});
    auto it = snapshots.find(game->metadata().name);
    // A snapshot opened but never committed reads as Success with no bytes.
    done(SnapshotStatus::Success, it != snapshots.end() ? it->second.bytes : std::vector<std::uint8_t>{});
}

void FakeGameServices::commitSnapshot(const std::shared_ptr<SavedGame>& game, const SnapshotUpdate& update,
                                      std::vector<std::uint8_t> bytes, OpenDone done) {
    calls.push_back("commit " + (game ? game->metadata().name : std::string("?")));
    auto finish = [&](SnapshotStatus s, std::shared_ptr<SavedGame> g) {
        if (done) done(s, std::move(g));
    };
    if (!signedIn_) return finish(SnapshotStatus::NotSignedIn, nullptr);
    if (!game || !game->isOpen()) return finish(SnapshotStatus::NotOpen, nullptr);
    if (failCommit) return finish(SnapshotStatus::IoError, nullptr);
    SnapshotMetadata meta = game->metadata();
    meta.description = update.description;
    meta.totalPlayedSeconds = update.playedSeconds;
    // Counts commits instead of reading a clock: a new snapshot goes from 0 to 1, and to 2 when
    // reopened and committed again.
    meta.lastModifiedMs += 1;
    snapshots[meta.name] = {meta, std::move(bytes)};
    game->close();
    auto committed = std::make_shared<SavedGame>(meta);
    // A new SavedGame starts open, so it is closed here too; a second commit through either handle
    // gives NotOpen.
    committed->close();
    finish(SnapshotStatus::Success, committed);
}

void FakeGameServices::listSnapshots(std::function<void(SnapshotStatus, std::vector<SnapshotMetadata>)> done) {
    calls.push_back("list");
    if (!done) return;
    if (!signedIn_) return done(SnapshotStatus::NotSignedIn, {});
    std::vector<SnapshotMetadata> out;
    for (auto& [n, s] : snapshots) out.push_back(s.metadata);
    done(SnapshotStatus::Success, std::move(out));
}

void FakeGameServices::deleteSnapshot(const std::string& name, std::function<void(SnapshotStatus)> done) {
    calls.push_back("delete " + name);
    if (!signedIn_) {
        if (done) done(SnapshotStatus::NotSignedIn);
        return;
    }
    // Erasing a name that is not in the map does nothing and still reports Success.
    snapshots.erase(name);
    if (done) done(SnapshotStatus::Success);
}

}  // namespace engine
