#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

struct SnapshotMetadata {
    std::string name;
    std::string description;
    double totalPlayedSeconds = 0.0;
    std::int64_t lastModifiedMs = 0;  // Unix time in milliseconds; 0 for a snapshot never written
};

enum class SnapshotStatus { Success, NotSignedIn, NotConfigured, InvalidName, NotOpen, IoError };
const char* toString(SnapshotStatus status);

enum class SnapshotSource { CacheOrNetwork, NetworkOnly };
enum class SnapshotConflict { LongestPlaytime, MostRecentlySaved };

// An opened saved game: its metadata when opened. Committing closes it.
class SavedGame {
public:
    explicit SavedGame(SnapshotMetadata m) : metadata_(std::move(m)) {}
    const SnapshotMetadata& metadata() const { return metadata_; }
    bool isOpen() const { return open_; }
    void close() { open_ = false; }

private:
    SnapshotMetadata metadata_;
    bool open_ = true;
};

struct SnapshotUpdate {
    double playedSeconds = 0.0;  // the snapshot's total played time after the commit
    std::string description;
};

struct GameServicesConfig {
    bool savedGames = true;
    // Where snapshots live; empty: "<data folder>-cloud" beside the persistent data folder.
    std::filesystem::path snapshotFolder;
};

// Sign-in and saved-game snapshots. Every completion runs exactly once, on the frame thread, in a
// later frame than the call.
class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void configure(const GameServicesConfig& config) = 0;
    virtual bool isSignedIn() const = 0;
    virtual std::string userId() const = 0;
    virtual std::string userName() const = 0;
    virtual void signIn(std::function<void(bool)> done) = 0;
    virtual void signOut() = 0;

    using OpenDone = std::function<void(SnapshotStatus, std::shared_ptr<SavedGame>)>;
    // Opens the named snapshot, making an empty one (played time 0) when there is none.
    virtual void openSnapshot(const std::string& name, SnapshotSource source, SnapshotConflict conflict, OpenDone done) = 0;
    virtual void readSnapshot(const std::shared_ptr<SavedGame>& game,
                              std::function<void(SnapshotStatus, std::vector<std::uint8_t>)> done) = 0;
    virtual void commitSnapshot(const std::shared_ptr<SavedGame>& game, const SnapshotUpdate& update,
                                std::vector<std::uint8_t> bytes, OpenDone done) = 0;
    virtual void listSnapshots(std::function<void(SnapshotStatus, std::vector<SnapshotMetadata>)> done) = 0;
    virtual void deleteSnapshot(const std::string& name, std::function<void(SnapshotStatus)> done) = 0;

    Event<const std::string&> signedIn;  // the user id
    Event<> signedOut;

    static GameServices& instance();
    static void setInstance(std::shared_ptr<GameServices> service);
};

}  // namespace engine
