#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/persistence/ProfileStore.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

class SavedBehaviour;

// Owns the player profiles: finds the "Profile *" folders under the persistent data folder, creates
// and deletes profiles, keeps the current one, starts the game on it and runs the save pass (every
// saved component, then the file) every autosaveDelay seconds, on request and on quit. The scene
// that makes it keeps it across scene loads.
class ProfileManager : public engine::Cloneable<ProfileManager>, public engine::SingleInstance<ProfileManager> {
public:
    static constexpr const char* folderPrefix = "Profile ";
    // Profile key: seconds played on the profile, counted while it is current and stored by each save.
    static constexpr const char* playedSecondsKey = "PlayedSeconds";

    // Seconds between automatic saves.
    float autosaveDelay = 60.0f;
    // The current profile, or null.
    std::shared_ptr<ProfileStore> profile;
    // Registered saved components, in registration order.
    std::vector<engine::Ref<SavedBehaviour>> objects;

    // The current profile, else the first listed one, else a new one named "Main" (not made current).
    std::shared_ptr<ProfileStore> getCurrentProfile();
    // The running game's loaded profile, or null when there is no profile manager or no profile
    // yet (unlike getCurrentProfile, nothing is made or loaded). What saved components read.
    static ProfileStore* currentStore();
    // The profiles found on disk (built on the first call), then the ones created since.
    const std::vector<std::shared_ptr<ProfileStore>>& profileList();
    // Makes the folder and a saved, empty profile, and lists it.
    std::shared_ptr<ProfileStore> createProfile(const std::string& name);
    // Unlists the profile and deletes its folder; the current profile stays as it is.
    void deleteProfile(const std::shared_ptr<ProfileStore>& store);
    // Makes it current and starts the game on it, first asking when it was saved on another map.
    void selectProfile(std::shared_ptr<ProfileStore> store);

    // Starts a save pass that runs next frame; with upload the profile also goes to the cloud.
    void save(bool upload);
    // The current profile's record stream, unencrypted.
    std::vector<std::uint8_t> profileToBytes();
    // Replaces the current profile with the records in the bytes, saves it and reloads "Main".
    // Damaged bytes, or bytes holding no values, are refused (false) and leave the profile as it is.
    bool profileFromBytes(std::span<const std::uint8_t> bytes);

    // Seconds played on this profile: what it stored, and for the current one what has been played
    // since.
    double playedSeconds(ProfileStore& store);

    // Called by SavedBehaviour.
    void registerObject(SavedBehaviour* object);
    void unregisterObject(SavedBehaviour* object);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onApplicationQuit() override;
    void update() override;

private:
    engine::Coroutine saveAll(bool upload);
    engine::Coroutine autosave();
    engine::Coroutine reloadAfterDownload(std::shared_ptr<ProfileStore> store);
    void savePass(bool upload);
    void loadGame();
    // Moves the time played since the last call into the current profile.
    void recordPlayedTime();

    bool listed_ = false;
    std::vector<std::shared_ptr<ProfileStore>> profiles_;
    // Set while "No" to the new-map question reselects the profile, so it is not asked again.
    bool declinedNewMap_ = false;
    double unrecordedSeconds_ = 0.0;
};
