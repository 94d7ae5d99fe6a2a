#include "core/persistence/CloudSaveManager.h"

#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"

#include <algorithm>
#include <cmath>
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

// The profile the game has in hand: the current one, else the first listed. Never made here.
std::shared_ptr<ProfileStore> profileInHand() {
    ProfileManager* manager = ProfileManager::instance;
    if (!manager) return nullptr;
    std::shared_ptr<ProfileStore> p = manager->profile;
    if (!p && !manager->profileList().empty()) p = manager->profileList().front();
    if (p) p->ensureLoaded();
    return p;
}

struct Uploadable {
    std::vector<std::uint8_t> bytes;
    double playedSeconds = 0.0;
};

// The profile the game has in hand, or nothing when there is none worth uploading. One without
// values (never saved, or its file unreadable) would only wipe the copy in the cloud.
std::optional<Uploadable> uploadableProfile() {
    ProfileManager* manager = ProfileManager::instance;
    if (!manager) {
        Log::warning("Not saved to cloud: there is no profile manager");
        return std::nullopt;
    }
    std::shared_ptr<ProfileStore> p = profileInHand();
    if (!p) {
        Log::warning("Not saved to cloud: no profile is loaded");
        return std::nullopt;
    }
    if (p->valueCount() == 0) {
        Log::warning("Not saved to cloud: the profile holds nothing");
        return std::nullopt;
    }
    Uploadable out;
    out.bytes = manager->profileToBytes();  // the same profile: current, else the first listed
    out.playedSeconds = std::max(CloudSaveManager::uploadedPlayedSeconds, manager->playedSeconds(*p));
    return out;
}

// Answered "no" once: this run keeps the account's copy without asking again at every save.
bool gKeepCloudCopy = false;
// A question about it is on the screen: saves in the meantime do not ask again.
bool gAsking = false;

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

void showToast(const std::string& text) { host<ProfileHost>().showToast(text, 5.0f); }

// `restore`: the local profile was damaged and this brings the player's progress back.
void download(const std::shared_ptr<SavedGame>& game, const std::string& user, const Completion& done,
              bool restore = false) {
    GameServices::instance().readSnapshot(game, firstCallOnly([game, done, user, restore](SnapshotStatus status,
                                                                                    std::vector<std::uint8_t> bytes) {
        if (status != SnapshotStatus::Success) {
            Log::error("Load from cloud error!");
            if (restore) Log::error("The damaged profile could not be restored from the cloud copy");
            return done(false);
        }
        if (!signedInAs(user)) return done(false);
        Log::info("Load from cloud success ", bytes.size(), "bytes");
        if (!replaceLocalProfile(bytes)) return done(false);
        // The profile is now as old as the copy it came from, even when the copy's bytes do not say
        // so themselves: uploading it back must not count as replacing the copy with a younger one.
        if (ProfileManager* manager = ProfileManager::instance) {
            std::shared_ptr<ProfileStore> p = manager->getCurrentProfile();
            double cloudSeconds = game->metadata().totalPlayedSeconds;
            if (manager->playedSeconds(*p) < cloudSeconds)
                p->setLong(ProfileManager::playedSecondsKey, static_cast<std::int64_t>(std::ceil(cloudSeconds)));
        }
        // Only now: a download that failed is tried again at the next sign-in.
        rememberUser(user);
        if (restore) {
            Log::warning("The local profile was damaged; it was restored from the cloud copy");
            showToast(Localization::translate("restored_from_cloud"));
        }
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
        auto profile = uploadableProfile();
        if (!profile) return done(false);
        engine::SnapshotUpdate update;
        update.playedSeconds = profile->playedSeconds;
        update.description = CloudSaveManager::uploadDescription();
        std::size_t size = profile->bytes.size();
        auto commit = [game, update, bytes = std::move(profile->bytes), done, user, knownUser, size] {
            GameServices::instance().commitSnapshot(
                game, update, bytes,
                firstCallOnly([done, user, knownUser, size](SnapshotStatus status, std::shared_ptr<SavedGame>) {
                    if (status != SnapshotStatus::Success) {
                        Log::error("Save to cloud error!");
                        return done(false);
                    }
                    // The account's copy is now this installation's profile: the next sign-in uploads
                    // rather than bringing back this older copy over newer local progress.
                    if (!knownUser) rememberUser(user);
                    showToast(Localization::translate("uploaded_to_cloud"));
                    Log::info("Save to cloud success ", size, "bytes");
                    done(true);
                }));
        };
        // A copy played longer than this profile holds progress that the upload would wipe.
        double cloudSeconds = game->metadata().totalPlayedSeconds;
        if (cloudSeconds <= update.playedSeconds) return commit();
        auto keep = [done, cloudSeconds, played = update.playedSeconds](const char* why) {
            Log::warning("Not saved to cloud: the saved game holds more progress (", cloudSeconds,
                         " s played) than this profile (", played, " s); ", why);
            done(false);
        };
        if (gKeepCloudCopy) return keep("kept as the player chose");
        if (gAsking) return keep("kept while the player is asked");
        gAsking = true;
        const bool asked = host<ProfileHost>().askPlayer(
            Localization::translate("ask_overwrite_cloud"),
            firstCallOnly([commit, user, done] {
                gAsking = false;
                if (!signedInAs(user)) return done(false);
                Log::info("The player chose to replace the saved game with this profile");
                commit();
            }),
            firstCallOnly([keep] {
                gAsking = false;
                gKeepCloudCopy = true;
                keep("kept as the player chose");
            }));
        if (!asked) {
            gAsking = false;
            keep("kept, there is no one to ask");
        }
    });
}

void sync(const Completion& done) {
    openData(done, [done](std::shared_ptr<SavedGame> game) {
        std::string user = GameServices::instance().userId();
        double seconds = game->metadata().totalPlayedSeconds;
        bool newUser = !isKnownUser(user);
        Log::info("Cloud Total seconds: ", seconds, ", is new user: ", newUser ? "True" : "False");
        if (seconds > 0 && newUser) return download(game, user, done);
        // The local file was set aside as damaged: the account's copy is the player's progress.
        if (std::shared_ptr<ProfileStore> local = profileInHand(); seconds > 0 && local && local->damaged()) {
            Log::warning("The local profile is damaged; restoring it from the cloud copy (", seconds, " s played)");
            return download(game, user, done, true);
        }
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
    gKeepCloudCopy = false;
    gAsking = false;
    signIn();
}

void CloudSaveManager::onDestroy() {
    releaseInstance();
}
