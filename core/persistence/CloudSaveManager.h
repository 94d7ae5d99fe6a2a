#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

// Keeps a copy of the current profile in the player's game-services account as the saved game
// "Data". At start it signs the player in; the first time an account with a saved game signs in on
// this installation its copy replaces the local profile, otherwise the local profile is uploaded.
// After that the profile manager uploads on every save asked to. A local profile whose file was
// damaged is restored from the account's copy; an upload never replaces a copy that holds more
// played time than the profile without the player's yes. Frame thread only; holds no state
// between calls: each request carries its completion.
//
// Every completion, when given, runs exactly once: true on success, false on any failure or when no
// one is signed in.
class CloudSaveManager : public engine::Cloneable<CloudSaveManager>, public engine::SingleInstance<CloudSaveManager> {
public:
    using Completion = std::function<void(bool)>;

    static constexpr const char* snapshotName = "Data";
    // Engine preference: the account whose copy the local profile is (downloaded, or first uploaded here).
    static constexpr const char* lastUserKey = "LastSocialUserID";
    // The least played time an upload records (a snapshot that shows 0 was never uploaded); a
    // profile played longer records its own.
    static constexpr double uploadedPlayedSeconds = 100.0;
    // Beside each local profile file, the copy kept just before a download replaces it.
    static constexpr const char* backupSuffix = ".before-download";

    // A local user exists and is authenticated.
    static bool isSignedIn();
    // Signs in, then downloads or uploads; an already signed-in user is not synchronised again.
    void signIn(Completion done = {});
    // Downloads the saved game for an account new to this installation, else uploads.
    void syncFromCloud(Completion done = {});
    // Uploads the current profile as it is in memory when the saved game has been opened.
    void uploadToCloud(Completion done = {});


    // "Saved game at " and the local date and time in the user's locale.
    static std::string uploadDescription();

    void awake() override;
    void onDestroy() override;
};
