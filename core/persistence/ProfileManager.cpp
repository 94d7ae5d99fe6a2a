/*
 * Keeps the profile list and the current profile, and runs the game on it. selectProfile leads,
 * directly or through a question, to loadGame, which has the host load the scene. During play,
 * update gathers seconds, and savePass collects the components' state, books the time and writes
 * the file; autosave, save and quit all end in that pass. For the cloud, profileToBytes and
 * profileFromBytes carry the same records as bytes, the latter followed by a scene reload.
 */
#include "core/persistence/ProfileManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/persistence/PersistentObject.h"
#include "core/components/AppHost.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/persistence/SavedBehaviour.h"
#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "core/text/Localization.h"

using engine::Log;

void ProfileManager::awake() { claimInstance(); }

void ProfileManager::start() { startCoroutine(autosave()); }

void ProfileManager::onDestroy() { releaseInstance(); }

void ProfileManager::update() {
    if (profile) unrecordedSeconds_ += engine::Time::unscaledDeltaTime();
}

void ProfileManager::recordPlayedTime() {
    // Whole seconds are booked and the rest is kept: of 12.7 gathered, 12 go into the profile and
    // 0.7 waits, so frequent saves lose no time.
    if (!profile || unrecordedSeconds_ < 1.0) return;
    double whole = std::floor(unrecordedSeconds_);
    unrecordedSeconds_ -= whole;
    profile->setLong(playedSecondsKey, profile->getLong(playedSecondsKey, 0) + static_cast<std::int64_t>(whole));
}

double ProfileManager::playedSeconds(ProfileStore& store) {
    double played = static_cast<double>(store.getLong(playedSecondsKey, 0));
    // The unbooked seconds belong to the current store alone; any other store answers with what it
    // has stored.
    if (profile.get() == &store) played += unrecordedSeconds_;
    return played;
}

void ProfileManager::onApplicationQuit() {
    // Run directly, since save() would wait for a next frame that may not come.
    savePass(false);
    profile.reset();
}

// ---- profiles ----

const std::vector<std::shared_ptr<ProfileStore>>& ProfileManager::profileList() {
    if (listed_) return profiles_;
    // Set before the scan, so the disk is searched once even when it holds no profiles.
    listed_ = true;
    auto root = engine::Paths::persistentDataPath();
    Log::info(root.string());
    for (const auto& dir : engine::FileSystem::listDirectories(root, std::string(folderPrefix) + "*")) {
        try {
            profiles_.push_back(std::make_shared<ProfileStore>(dir.string()));
        } catch (const std::exception& e) {
            // A folder whose store cannot be built is left out, and the remaining ones are still
            // listed.
            Log::error(e.what());
        }
    }
    return profiles_;
}

std::shared_ptr<ProfileStore> ProfileManager::getCurrentProfile() {
    if (profile) return profile;
    const auto& list = profileList();
    if (!list.empty()) return list.front();
    return createProfile("Main");
}

std::shared_ptr<ProfileStore> ProfileManager::createProfile(const std::string& name) {
    auto folder = engine::Paths::persistentDataPath() / (folderPrefix + GameUtils::newUid());
    engine::FileSystem::createDirectories(folder);  // a failure is logged; the save below reports its own
    auto store = std::make_shared<ProfileStore>(folder.string());
    store->name = name;
    store->creationDate = std::chrono::system_clock::now();
    store->save();
    profileList();
    profiles_.push_back(store);
    return store;
}

void ProfileManager::deleteProfile(const std::shared_ptr<ProfileStore>& store) {
    if (!store) return;
    profileList();
    // Matched by pointer, so the caller must pass the listed store itself, not another one made on
    // the same folder.
    std::erase(profiles_, store);
    engine::FileSystem::deleteRecursive(store->folder, engine::Paths::persistentDataPath());
}

void ProfileManager::selectProfile(std::shared_ptr<ProfileStore> store) {
    if (!store) {
        Log::warning("No profile to select");
        return;
    }
    // Reselecting the current profile skips this and keeps its seconds running.
    if (profile != store) {
        recordPlayedTime();  // belongs to the profile that was played
        unrecordedSeconds_ = 0.0;
    }
    // Already current while the question is open, and before the scene loads, so that its
    // components find it through currentStore.
    profile = store;
    ProfileHost& services = host<ProfileHost>();
    std::string mapUid = services.currentMapUid();
    std::string profileMap = store->getMapName();
    Log::info("Profile Map UID:", profileMap, ", Map UID:", mapUid);

    // Read and cleared in one step: a refusal excuses a single selection.
    bool declined = std::exchange(declinedNewMap_, false);
    // "Tutorial" must be exactly -1; a profile without the key reads 0 and loads without a
    // question, even on another map.
    bool ask = !declined && profileMap != mapUid && store->getInt("Tutorial", 0) == -1 && services.mapCount() >= 2;
    if (!ask) {
        loadGame();
        return;
    }
    // The answer may come after this manager is destroyed, so the actions hold a Ref and check it
    // instead of capturing this.
    engine::Ref<ProfileManager> self(this);
    services.askYesNo(
        Localization::translate("new_map_warning"),
        [self] {
            if (ProfileManager* m = self.get()) m->loadGame();
        },
        [self] {
            ProfileManager* m = self.get();
            if (!m) return;
            // The map list reselects the profile on the first map; that time it loads without asking.
            m->declinedNewMap_ = true;
            host<ProfileHost>().showMapList();
            // Looked up again because showing the list may have destroyed the manager. Clearing
            // the flag here covers a host that did not reselect, so a later selection can ask
            // again.
            if ((m = self.get())) m->declinedNewMap_ = false;
        });
}

// The caller gets a plain pointer without ownership; it must not be kept across a profile change
// or quit.
ProfileStore* ProfileManager::currentStore() {
    ProfileManager* m = instance;
    return m && m->profile ? m->profile.get() : nullptr;
}

void ProfileManager::loadGame() {
    ProfileHost& services = host<ProfileHost>();
    std::string scene = host<AppHost>().loadFinal() ? services.currentMapName() : "Game";
    // The callback looks the host up anew, as it may run long after this function and its
    // reference are gone.
    services.loadScene(scene, [] { host<ProfileHost>().showMapLoad(); });
}

// ---- saving ----

void ProfileManager::registerObject(SavedBehaviour* object) { objects.emplace_back(object); }

void ProfileManager::unregisterObject(SavedBehaviour* object) {
    // Also sweeps out entries whose component has already gone.
    std::erase_if(objects, [object](const engine::Ref<SavedBehaviour>& r) { return !r || r.get() == object; });
}

void ProfileManager::save(bool upload) { startCoroutine(saveAll(upload)); }

engine::Coroutine ProfileManager::saveAll(bool upload) {
    // Waiting a frame lets changes made later in the caller's frame enter the save. Two requests
    // in one frame give two passes.
    co_await engine::nextFrame();
    savePass(upload);
}

engine::Coroutine ProfileManager::autosave() {
    while (true) {
        // The delay is read anew for each round, so a changed autosaveDelay takes effect after the
        // current wait.
        co_await engine::seconds(autosaveDelay);
        save(false);
    }
}

void ProfileManager::savePass(bool upload) {
    Log::info("Saving Profile");
    // A copy: a component that misbehaves while saving cannot upset the walk.
    auto walk = objects;
    for (const auto& ref : walk) {
        SavedBehaviour* object = ref.get();
        // A component destroyed earlier in this walk shows up as null; one registered during it
        // waits for the next pass.
        if (!object) continue;
        try {
            object->saveToProfile();
        } catch (const std::exception& e) {
            Log::error("Saving ", object->typeName(), " on '", object->name(), "' failed: ", e.what());
        } catch (...) {
            Log::error("Saving ", object->typeName(), " on '", object->name(), "' failed: unknown exception");
        }
    }
    // Booked before the file is written, so the saved total includes the time up to this pass.
    recordPlayedTime();
    if (profile) profile->save();
    if (upload) host<ProfileHost>().uploadToCloud();
    host<ProfileHost>().playSaveIndicator();
}

// ---- cloud copy ----

std::vector<std::uint8_t> ProfileManager::profileToBytes() {
    // Books the time but does not ask the components, so their changes since the last save pass
    // are not in the bytes.
    recordPlayedTime();
    auto p = getCurrentProfile();
    // getCurrentProfile may return a listed store that nothing has loaded yet.
    p->ensureLoaded();
    engine::MemoryStream buffer;
    engine::BinaryWriter writer(buffer);
    p->save(writer);
    return buffer.takeBytes();
}

bool ProfileManager::profileFromBytes(std::span<const std::uint8_t> bytes) {
    // Try the bytes on a scratch store first: a damaged download must not replace a good profile.
    {
        ProfileStore scratch;
        auto stream = engine::MemoryStream::readOnly(bytes);
        engine::BinaryReader reader(stream);
        if (!scratch.readRecords(reader)) {
            Log::error("The downloaded profile is damaged; keeping the local one");
            return false;
        }
        // Every saved profile holds at least its map and version: an empty one was never a real save.
        if (scratch.valueCount() == 0) {
            Log::error("The downloaded profile is empty; keeping the local one");
            return false;
        }
    }
    auto p = getCurrentProfile();
    p->ensureLoaded();
    auto stream = engine::MemoryStream::readOnly(bytes);
    engine::BinaryReader reader(stream);
    // The result needs no check: the scratch store has just read the same bytes without damage.
    p->readRecords(reader);
    p->clearDamaged();
    unrecordedSeconds_ = 0.0;  // the time played on what was replaced is not this profile's
    p->save();
    startCoroutine(reloadAfterDownload(p));
    return true;
}

engine::Coroutine ProfileManager::reloadAfterDownload(std::shared_ptr<ProfileStore> store) {
    // Set after the download has been saved and before the old objects go, so that their last
    // writes do not replace it. The shared pointer keeps the store alive across the wait.
    store->readOnly = true;
    for (PersistentObject* o : engine::findObjectsOfType<PersistentObject>(true)) engine::destroy(o->gameObject());
    engine::SceneManager::loadScene("Main");
    co_await engine::nextFrame();
    store->readOnly = false;
}
