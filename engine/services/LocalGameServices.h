#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/services/GameServices.h"

namespace engine {

// Game services of this machine: the player signs in as the operating system's user, and snapshots
// are files in a folder beside the data folder ("<data>-cloud/<user>/<name>.snapshot"), each
// replaced atomically. Snapshot names may hold letters, digits, '-', '_', '.' and spaces.
class LocalGameServices final : public EngineSystem, public GameServices {
public:
    LocalGameServices();
    void beginFrame() override;

    void configure(const GameServicesConfig& config) override;
    bool isSignedIn() const override { return signedIn_; }
    std::string userId() const override { return signedIn_ ? userId_ : std::string(); }
    std::string userName() const override { return signedIn_ ? userName_ : std::string(); }
    void signIn(std::function<void(bool)> done) override;
    void signOut() override;

    void openSnapshot(const std::string& name, SnapshotSource source, SnapshotConflict conflict, OpenDone done) override;
    void readSnapshot(const std::shared_ptr<SavedGame>& game,
                      std::function<void(SnapshotStatus, std::vector<std::uint8_t>)> done) override;
    void commitSnapshot(const std::shared_ptr<SavedGame>& game, const SnapshotUpdate& update,
                        std::vector<std::uint8_t> bytes, OpenDone done) override;
    void listSnapshots(std::function<void(SnapshotStatus, std::vector<SnapshotMetadata>)> done) override;
    void deleteSnapshot(const std::string& name, std::function<void(SnapshotStatus)> done) override;

    // Who signs in (tests, or a machine without a user name).
    void setLocalUser(std::string id, std::string name);
    // The folder of the signed-in user's snapshots.
    std::filesystem::path userFolder() const;
    static bool isValidSnapshotName(const std::string& name);

    // A snapshot file: "OHSN", uint32 version 1, name, description, float64 played seconds, int64
    // last change (ms), int64 n and n bytes of data.
    struct SnapshotFile {
        SnapshotMetadata meta;
        std::vector<std::uint8_t> bytes;
    };
    static std::vector<std::uint8_t> encodeSnapshotFile(const SnapshotMetadata& meta, const std::vector<std::uint8_t>& bytes);
    // The metadata alone, or with the data as well; nothing (logged) for a damaged file.
    static std::optional<SnapshotFile> decodeSnapshotFile(std::span<const std::uint8_t> raw, bool withData);

private:
    void later(std::function<void()> f) { pending_.push_back(std::move(f)); }
    std::filesystem::path fileOf(const std::string& name) const;

    GameServicesConfig config_;
    std::string userId_, userName_;
    bool signedIn_ = false;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
