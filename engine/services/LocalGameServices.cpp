/*
 * Keeps saved games as files in a folder per user and answers requests through callbacks. Sign-in
 * and the snapshot requests only queue a job in pending_; beginFrame runs the jobs in order, and
 * the snapshot jobs test the sign-in state at that moment, not at the time of the call. A save
 * goes from openSnapshot, which hands out a SavedGame, through readSnapshot if the data is wanted,
 * to commitSnapshot, which writes the file and closes the handle. Nothing here locks, so the calls
 * belong on the thread that runs beginFrame.
 */
#include "engine/services/LocalGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/io/ReadError.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'O', 'H', 'S', 'N'};
constexpr std::uint32_t kVersion = 1;
constexpr const char* kExtension = ".snapshot";

}  // namespace

// decodeSnapshotFile reads the fields in this same order, so a change here needs the matching
// change there and a new kVersion. The metadata comes before the data, which lets a listing stop
// without copying the bytes.
std::vector<std::uint8_t> LocalGameServices::encodeSnapshotFile(const SnapshotMetadata& m,
                                                                const std::vector<std::uint8_t>& bytes) {
    MemoryStream s;
    BinaryWriter w(s);
    w.writeBytes({reinterpret_cast<const std::uint8_t*>(kMagic), 4});
    w.writeUInt32(kVersion);
    w.writeString(m.name);
    w.writeString(m.description);
    w.writeDouble(m.totalPlayedSeconds);
    w.writeInt64(m.lastModifiedMs);
    w.writeInt64(static_cast<std::int64_t>(bytes.size()));
    w.writeBytes(bytes);
    return s.takeBytes();
}

// The metadata alone, or with the data as well.
std::optional<LocalGameServices::SnapshotFile> LocalGameServices::decodeSnapshotFile(std::span<const std::uint8_t> raw,
                                                                                  bool withData) {
    try {
        auto s = MemoryStream::readOnly(raw);
        BinaryReader r(s);
        std::uint8_t magic[4];
        r.readBytes(magic);
        if (std::memcmp(magic, kMagic, 4) != 0) throw ReadError("not a snapshot file");
        // Only the exact version is accepted, so raising kVersion makes existing files unreadable
        // unless their layout is handled here too.
        if (r.readUInt32() != kVersion) throw ReadError("unknown snapshot version");
        SnapshotFile f;
        f.meta.name = r.readString();
        f.meta.description = r.readString();
        f.meta.totalPlayedSeconds = r.readDouble();
        f.meta.lastModifiedMs = r.readInt64();
        std::int64_t n = r.readInt64();
        // Tested even when only the metadata is wanted, so a file with its data cut off is refused
        // in listings as well. A negative length never reaches readBytes.
        if (n < 0 || n > r.remaining()) throw ReadError("snapshot data is truncated");
        if (withData) f.bytes = r.readBytes(n);
        return f;
    } catch (const ReadError& e) {
        Log::error("Snapshot file damaged: ", e.what());
        return std::nullopt;
    }
}

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Makes a single path component of a user id: "dev@host" becomes "dev_host". The names "." and
// ".." are replaced because they would lead to the base folder itself or to its parent.
std::string safeFolderName(const std::string& id) {
    std::string out;
    for (char c : id) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    if (out.empty() || out == "." || out == "..") out = "user";
    return out;
}

}  // namespace

const char* toString(SnapshotStatus s) {
    switch (s) {
        case SnapshotStatus::Success: return "Success";
        case SnapshotStatus::NotSignedIn: return "NotSignedIn";
        case SnapshotStatus::NotConfigured: return "NotConfigured";
        case SnapshotStatus::InvalidName: return "InvalidName";
        case SnapshotStatus::NotOpen: return "NotOpen";
        case SnapshotStatus::IoError: return "IoError";
    }
    // Reached only by a value outside the enumerators. Without a default case the compiler can
    // warn about a status that has no line above.
    return "IoError";
}

LocalGameServices::LocalGameServices() {
    // The signed-in player is the person logged in to this machine.
    std::vector<char> buf(16384);
    passwd pw{}, *found = nullptr;
    // The strings in pw point into buf, so they are copied into the members while buf still lives.
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name) {
        userId_ = found->pw_name;
        std::string gecos = found->pw_gecos ? found->pw_gecos : "";
        // The display name is the text before the first comma: "Full Name,Room 12" gives "Full
        // Name". Without a comma find returns npos and the whole text is kept.
        userName_ = gecos.substr(0, gecos.find(','));
    }
    // If this finds nothing either, the id stays empty and signIn reports false until setLocalUser
    // supplies one.
    if (userId_.empty())
        if (const char* u = std::getenv("USER"); u && *u) userId_ = u;
    if (userName_.empty()) userName_ = userId_;
}

void LocalGameServices::beginFrame() {
    std::vector<std::function<void()>> run;
    // Swapped out first: a callback may queue another request, which would otherwise grow the
    // vector being walked. Such a request runs in the next frame.
    run.swap(pending_);
    for (auto& f : run) f();
}

void LocalGameServices::configure(const GameServicesConfig& config) { config_ = config; }

void LocalGameServices::setLocalUser(std::string id, std::string name) {
    // The session ends under the old id, so signedOut fires before the change and the new user has
    // to sign in afresh.
    if (signedIn_) signOut();
    userId_ = std::move(id);
    userName_ = name.empty() ? userId_ : std::move(name);
}

void LocalGameServices::signIn(std::function<void(bool)> done) {
    if (!done) done = [](bool) {};
    later([this, done = std::move(done)] {
        bool ok = !userId_.empty();
        if (ok && !signedIn_) {
            // Set before the event, so userId() already answers inside a handler. Signing in again
            // while signed in reports true without firing the event a second time.
            signedIn_ = true;
            Log::info("Signed in as ", userId_);
            // A run killed while it wrote a snapshot left its temporary file beside it.
            FileSystem::removeStaleTemporaries(userFolder());
            signedIn.invoke(userId_);
        } else if (!ok) {
            Log::warning("Cannot sign in: this machine has no user name");
        }
        if (done) done(ok);
    });
}

void LocalGameServices::signOut() {
    if (!signedIn_) return;
    // Takes effect at once, unlike signIn: snapshot jobs still queued report NotSignedIn unless a
    // sign-in runs before them.
    signedIn_ = false;
    signedOut.invoke();
}

std::filesystem::path LocalGameServices::userFolder() const {
    std::filesystem::path base = config_.snapshotFolder;
    if (base.empty()) {
        auto data = Paths::persistentDataPath().lexically_normal();
        // A trailing separator leaves an empty file name: "/x/Game/" is cut to "/x/Game", which
        // then gives "/x/Game-cloud" beside it.
        if (data.filename().empty()) data = data.parent_path();
        base = data.parent_path() / (data.filename().string() + "-cloud");
    }
    return base / safeFolderName(userId_);
}

// With no separator and no leading dot allowed, a name cannot lead out of the user's folder. The
// limit of 100 counts bytes, before the extension is added.
bool LocalGameServices::isValidSnapshotName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name.front() == '.' || name.front() == ' ') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ' ';
    });
}

std::filesystem::path LocalGameServices::fileOf(const std::string& name) const { return userFolder() / (name + kExtension); }

void LocalGameServices::openSnapshot(const std::string& name, SnapshotSource, SnapshotConflict, OpenDone done) {
    if (!done) done = [](auto&&...) {};
    // One copy lives here, so there is never a conflict to settle.
    later([this, name, done = std::move(done)] {
        if (!signedIn_) return done(SnapshotStatus::NotSignedIn, nullptr);
        if (!config_.savedGames) return done(SnapshotStatus::NotConfigured, nullptr);
        if (!isValidSnapshotName(name)) {
            Log::error("Invalid snapshot name '", name, "'");
            return done(SnapshotStatus::InvalidName, nullptr);
        }
        SnapshotMetadata meta;
        meta.name = name;
        auto path = fileOf(name);
        // A name without a file is a success too: the handle then describes a new snapshot, and
        // nothing is written until commitSnapshot.
        if (FileSystem::exists(path)) {
            auto raw = FileSystem::readAllBytes(path);
            auto f = raw ? decodeSnapshotFile(*raw, false) : std::nullopt;
            if (!f) return done(SnapshotStatus::IoError, nullptr);
            meta = f->meta;
            // The requested name wins over the stored one, so a file that was renamed on disk is
            // committed back to where it was opened.
            meta.name = name;
        }
        done(SnapshotStatus::Success, std::make_shared<SavedGame>(meta));
    });
}

void LocalGameServices::readSnapshot(const std::shared_ptr<SavedGame>& game,
                                     std::function<void(SnapshotStatus, std::vector<std::uint8_t>)> done) {
    if (!done) done = [](auto&&...) {};
    later([this, game, done = std::move(done)] {
        if (!signedIn_) return done(SnapshotStatus::NotSignedIn, {});
        if (!game || !game->isOpen()) return done(SnapshotStatus::NotOpen, {});
        auto path = fileOf(game->metadata().name);
        // Opened but not yet committed, which counts as success with no bytes.
        if (!FileSystem::exists(path)) return done(SnapshotStatus::Success, {});
        auto raw = FileSystem::readAllBytes(path);
        auto f = raw ? decodeSnapshotFile(*raw, true) : std::nullopt;
        if (!f) return done(SnapshotStatus::IoError, {});
        done(SnapshotStatus::Success, std::move(f->bytes));
    });
}

void LocalGameServices::commitSnapshot(const std::shared_ptr<SavedGame>& game, const SnapshotUpdate& update,
                                       std::vector<std::uint8_t> bytes, OpenDone done) {
    if (!done) done = [](auto&&...) {};
    later([this, game, update, bytes = std::move(bytes), done = std::move(done)] {
        if (!signedIn_) return done(SnapshotStatus::NotSignedIn, nullptr);
        // Tested when the job runs, so of two commits queued on one handle the second gets NotOpen
        // once the first has succeeded.
        if (!game || !game->isOpen()) return done(SnapshotStatus::NotOpen, nullptr);
        SnapshotMetadata meta = game->metadata();
        meta.description = update.description;
        // std::max keeps its first argument unless the second is greater, so a negative time and
        // NaN both become 0.
        meta.totalPlayedSeconds = std::max(0.0, update.playedSeconds);
        meta.lastModifiedMs = nowMs();
        auto path = fileOf(meta.name);
        if (!FileSystem::createDirectories(path.parent_path()) || !FileSystem::atomicReplace(path, encodeSnapshotFile(meta, bytes))) {
            Log::error("Snapshot '", meta.name, "' could not be written");
            return done(SnapshotStatus::IoError, nullptr);
        }
        // Closed only after the write succeeded; on IoError the handle stays open and the commit
        // can be repeated.
        game->close();
        auto committed = std::make_shared<SavedGame>(meta);
        // The returned handle carries the new metadata only; reading or committing again needs
        // another openSnapshot.
        committed->close();
        done(SnapshotStatus::Success, committed);
    });
}

void LocalGameServices::listSnapshots(std::function<void(SnapshotStatus, std::vector<SnapshotMetadata>)> done) {
    if (!done) done = [](auto&&...) {};
    later([this, done = std::move(done)] {
        if (!signedIn_) return done(SnapshotStatus::NotSignedIn, {});
        std::vector<SnapshotMetadata> out;
        for (const auto& p : FileSystem::listFiles(userFolder(), std::string("*") + kExtension)) {
            auto raw = FileSystem::readAllBytes(p);
            // A file that cannot be read or decoded is left out, and the listing still reports
            // Success.
            if (auto f = raw ? decodeSnapshotFile(*raw, false) : std::nullopt) {
                // stem() drops only the last extension, so "my.save.snapshot" lists as "my.save",
                // the name openSnapshot needs to find it.
                f->meta.name = p.stem().string();
                out.push_back(std::move(f->meta));
            }
        }
        done(SnapshotStatus::Success, std::move(out));
    });
}

void LocalGameServices::deleteSnapshot(const std::string& name, std::function<void(SnapshotStatus)> done) {
    if (!done) done = [](auto&&...) {};
    later([this, name, done = std::move(done)] {
        if (!signedIn_) return done(SnapshotStatus::NotSignedIn);
        if (!isValidSnapshotName(name)) return done(SnapshotStatus::InvalidName);
        auto path = fileOf(name);
        // Deleting what is not there succeeds, so a repeated request gives the same answer.
        if (!FileSystem::exists(path)) return done(SnapshotStatus::Success);
        done(FileSystem::deleteRecursive(path, userFolder()) ? SnapshotStatus::Success : SnapshotStatus::IoError);
    });
}

}  // namespace engine
