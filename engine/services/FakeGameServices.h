/*
 * Implements GameServices in memory with its inputs and results as public fields: a test sets the
 * user, the sign-in answer and the failure switches, then inspects the snapshots and calls left
 * behind. The sign-in state is private and changes through signIn, signOut or setSignedIn.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/services/GameServices.h"

namespace engine {

// Game services for tests: snapshots in memory, completions at once, switchable failures.
class FakeGameServices final : public GameServices {
public:
    struct Stored {
        SnapshotMetadata metadata;
        std::vector<std::uint8_t> bytes;
    };

    void configure(const GameServicesConfig& config) override;
    bool isSignedIn() const override { return signedIn_; }
    std::string userId() const override { return signedIn_ ? user : std::string(); }
    std::string userName() const override { return signedIn_ ? user : std::string(); }
    void signIn(std::function<void(bool)> done) override;
    void signOut() override;
    void openSnapshot(const std::string& name, SnapshotSource source, SnapshotConflict conflict, OpenDone done) override;
    void readSnapshot(const std::shared_ptr<SavedGame>& game,
                      std::function<void(SnapshotStatus, std::vector<std::uint8_t>)> done) override;
    void commitSnapshot(const std::shared_ptr<SavedGame>& game, const SnapshotUpdate& update,
                        std::vector<std::uint8_t> bytes, OpenDone done) override;
    void listSnapshots(std::function<void(SnapshotStatus, std::vector<SnapshotMetadata>)> done) override;
    void deleteSnapshot(const std::string& name, std::function<void(SnapshotStatus)> done) override;

    // Signs in at once without a call (a user who was authenticated already).
    void setSignedIn(bool signedIn) { signedIn_ = signedIn; }

    std::string user = "tester";
    // Matters only while signed out: turning it off does not end a session.
    bool authenticates = true;
    // Each makes its own operation answer IoError, but only after the sign-in test and, for read
    // and commit, the open-handle test have passed.
    bool failOpen = false, failRead = false, failCommit = false;
    // Keyed by snapshot name, so listSnapshots answers in name order.
    std::map<std::string, Stored> snapshots;
    std::vector<std::string> calls;
    GameServicesConfig config;

private:
    bool signedIn_ = false;
};

}  // namespace engine
