#include "core/persistence/CloudSaveManager.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Preferences.h"
#include "engine/services/GameServices.h"
#include "core/text/Localization.h"

using engine::GameServices;
using engine::Log;
using engine::Preferences;
using engine::SavedGame;
using engine::SnapshotStatus;

std::function<void(const std::string&, float)> CloudSaveManager::showToast;

namespace {

using Completion = CloudSaveManager::Completion;

// Every answer of the client is taken once: a client that calls back twice must not download or
// commit twice, nor complete a request twice.
template <class F>
auto firstCallOnly(F f) {
    return [called = std::make_shared<bool>(false), f = std::move(f)](auto&&... args) {
        if (std::exchange(*called, true)) return;
        f(std::forward<decltype(args)>(args)...);
    };
}

// Answers that arrive after the player signed out or another account signed in belong to no one.
bool signedInAs(const std::string& user) {
    GameServices& services = GameServices::instance();
    return services.isSignedIn() && services.userId() == user;
}

bool isKnownUser(const std::string& user) { return Preferences::getString(CloudSaveManager::lastUserKey) == user; }

void rememberUser(const std::string& user) {
    Preferences::setString(CloudSaveManager::lastUserKey, user);
    Preferences::save();  // logged there when it fails
}

using Opened = std::function<void(std::shared_ptr<SavedGame>)>;

// Opens "Data" for the signed-in user; `then` gets the snapshot, or the completion gets false.
void openData(const Completion& done, Opened then) {
    GameServices& services = GameServices::instance();
    if (!services.isSignedIn()) return done(false);
    std::string user = services.userId();
    services.openSnapshot(CloudSaveManager::snapshotName, engine::SnapshotSource::CacheOrNetwork,
                          engine::SnapshotConflict::LongestPlaytime,
                          firstCallOnly([done, user, then = std::move(then)](SnapshotStatus status,
                                                                             std::shared_ptr<SavedGame> game) {
                              if (status != SnapshotStatus::Success || !game || !signedInAs(user)) return done(false);
                              then(std::move(game));
                          }));
}

// The bytes of the profile the game has in hand, or nothing when there is none worth uploading.
// A profile is never made here, and one without values (never saved, or its file unreadable) would
// only wipe the copy in the cloud.
std::optional<std::vector<std::uint8_t>> uploadableProfile() {
    ProfileManager* manager = ProfileManager::instance;
    if (!manager) {
        Log::warning("Not saved to cloud: there is no profile manager");
        return std::nullopt;
    }
    std::shared_ptr<ProfileStore> p = manager->profile;
    if (!p && !manager->profileList().empty()) p = manager->profileList().front();
    if (!p) {
        Log::warning("Not saved to cloud: no profile is loaded");
        return std::nullopt;
    }
    p->ensureLoaded();
    if (p->valueCount() == 0) {
        Log::warning("Not saved to cloud: the profile holds nothing");
        return std::nullopt;
    }
    return manager->profileToBytes();  // the same profile: current, else the first listed
}

// Copies each local profile file aside before a download replaces it.
bool keepLocalCopy(const ProfileStore& p) {
    for (const char* name : {ProfileStore::cryptFileName, ProfileStore::plainFileName}) {
        std::string path = p.folder + name;
        if (!engine::FileSystem::exists(path)) continue;
        if (!engine::FileSystem::copyFile(path, path + CloudSaveManager::backupSuffix)) {
            Log::error("Cannot keep a copy of ", path, "; the cloud copy was not loaded");
            return false;
        }
    }
    return true;
}

// Puts the downloaded records in place of the local profile; false leaves the local profile as it was.
bool replaceLocalProfile(const std::vector<std::uint8_t>& bytes) {
    ProfileManager* manager = ProfileManager::instance;
    if (!manager) {
        Log::error("The cloud copy was not loaded: there is no profile manager");
        return false;
    }
    if (bytes.empty()) {
        Log::error("The cloud copy is empty; keeping the local profile");
        return false;
    }
    std::shared_ptr<ProfileStore> p = manager->getCurrentProfile();
    if (!keepLocalCopy(*p)) return false;
    return manager->profileFromBytes(bytes);
}

void download(const std::shared_ptr<SavedGame>& game, const std::string& user, const Completion& done) {
    GameServices::instance().readSnapshot(game, firstCallOnly([done, user](SnapshotStatus status,
                                                                           std::vector<std::uint8_t> bytes) {
        if (status != SnapshotStatus::Success) {
            Log::error("Load from cloud error!");
            return done(false);
        }
        if (!signedInAs(user)) return done(false);
        Log::info("Load from cloud success ", bytes.size(), "bytes");
        if (!replaceLocalProfile(bytes)) return done(false);
        // Only now: a download that failed is tried again at the next sign-in.
        rememberUser(user);
        done(true);
    }));
}

void upload(const Completion& done) {
    openData(done, [done](std::shared_ptr<SavedGame> game) {
        std::string user = GameServices::instance().userId();
        bool knownUser = isKnownUser(user);
        // A copy that was never brought onto this installation (its download failed, or the account
        // was signed in before we started) is not ours to overwrite.
        if (!knownUser && game->metadata().totalPlayedSeconds > 0) {
            Log::warning("Not saved to cloud: this account's saved game was never loaded here");
            return done(false);
        }
        auto bytes = uploadableProfile();
        if (!bytes) return done(false);
        engine::SnapshotUpdate update;
        update.playedSeconds = CloudSaveManager::uploadedPlayedSeconds;
        update.description = CloudSaveManager::uploadDescription();
        std::size_t size = bytes->size();
        GameServices::instance().commitSnapshot(
            game, update, std::move(*bytes),
            firstCallOnly([done, user, knownUser, size](SnapshotStatus status, std::shared_ptr<SavedGame>) {
                if (status != SnapshotStatus::Success) {
                    Log::error("Save to cloud error!");
                    return done(false);
                }
                // The account's copy is now this installation's profile: the next sign-in uploads
                // rather than bringing back this older copy over newer local progress.
                if (!knownUser) rememberUser(user);
                std::string text = Localization::translate("uploaded_to_cloud");
                if (CloudSaveManager::showToast) CloudSaveManager::showToast(text, 5.0f);
                else Log::info(text);
                Log::info("Save to cloud success ", size, "bytes");
                done(true);
            }));
    });
}

void sync(const Completion& done) {
    openData(done, [done](std::shared_ptr<SavedGame> game) {
        std::string user = GameServices::instance().userId();
        double seconds = game->metadata().totalPlayedSeconds;
        bool newUser = !isKnownUser(user);
        Log::info("Cloud Total seconds: ", seconds, ", is new user: ", newUser ? "True" : "False");
        if (seconds > 0 && newUser) return download(game, user, done);
        Log::info("Not loaded from cloud");
        upload(done);
    });
}

// Requests run with a completion that may be called without checking.
Completion orNothing(Completion done) { return done ? std::move(done) : [](bool) {}; }

}  // namespace

bool CloudSaveManager::isSignedIn() { return GameServices::instance().isSignedIn(); }

void CloudSaveManager::signIn(Completion done) {
    done = orNothing(std::move(done));
    GameServices& services = GameServices::instance();
    // Whoever was signed in already is not synchronised again; saves with upload keep the copy current.
    if (services.isSignedIn()) return done(true);
    engine::GameServicesConfig config;
    config.savedGames = true;
    services.configure(config);
    services.signIn(firstCallOnly([done](bool ok) {
        if (!ok) return done(false);
        Log::info("Social User Login!");
        sync(done);
    }));
}

void CloudSaveManager::syncFromCloud(Completion done) { sync(orNothing(std::move(done))); }

void CloudSaveManager::uploadToCloud(Completion done) { upload(orNothing(std::move(done))); }

std::string CloudSaveManager::uploadDescription() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    try {
        text.imbue(std::locale(""));
    } catch (const std::exception&) {
        text.imbue(std::locale::classic());  // the environment names a locale this machine lacks
    }
    text << std::put_time(&local, "%x %X");
    return "Saved game at " + text.str();
}

void CloudSaveManager::awake() {
    claimInstance();
    signIn();
}

void CloudSaveManager::onDestroy() {
    releaseInstance();
}
