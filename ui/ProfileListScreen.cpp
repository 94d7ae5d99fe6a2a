/*
 * Handles the profile list's buttons and holds the selected profile. Changes of selection go
 * through selectProfile(), which also updates what the screen shows for it. Removing and playing
 * take two steps: a question first, then a callback that acts on whatever is selected at that
 * moment. The profile manager owns the list and does the creating, deleting and loading.
 */
#include "ui/ProfileListScreen.h"

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/core/Log.h"
#include "ui/ListRows.h"
#include "core/text/Localization.h"
#include "ui/MapListScreen.h"
#include "ui/ProfileListItem.h"
#include "ui/TextInputDialog.h"

using engine::Log;

void ProfileListScreen::show() {
    showList();
    selectProfile(nullptr);
}

void ProfileListScreen::selectProfile(std::shared_ptr<ProfileStore> profile) {
    selected = std::move(profile);
    showSelection(selected != nullptr);
}

void ProfileListScreen::createNew() {
    if (!TextInputDialog::instance) {
        Log::error("No text input dialog to ask for a profile name");
        return;
    }
    // The dialog keeps this callback, so it captures a Ref; a name entered after the screen is
    // gone is dropped.
    engine::Ref<ProfileListScreen> self(this);
    TextInputDialog::instance->show(Localization::translate("profile_name") + ":", [self](const std::string& name) {
        if (ProfileListScreen* s = self.get()) s->onNameEntered(name);
    });
}

void ProfileListScreen::onNameEntered(const std::string& name) {
    if (!ProfileManager::instance) return;
    // Selects what createProfile() returns; a null result leaves nothing selected.
    selectProfile(ProfileManager::instance->createProfile(name));
}

void ProfileListScreen::remove() {
    if (!selected) return;
    engine::Ref<ProfileListScreen> self(this);
    ask("ask_remove_profile", [self] {
        if (ProfileListScreen* s = self.get()) s->removeSelected();
    });
}

void ProfileListScreen::removeSelected() {
    // The selection is tested again because it may have changed since remove() asked.
    if (selected && ProfileManager::instance) ProfileManager::instance->deleteProfile(selected);
    // Drops the screen's shared pointer, so the deleted profile is neither kept alive here nor
    // open to play.
    selectProfile(nullptr);
}

void ProfileListScreen::play() {
    if (!selected) return;
    engine::Ref<ProfileListScreen> self(this);
    ask("ask_play_profile", [self] {
        if (ProfileListScreen* s = self.get()) s->playSelected();
    });
}

void ProfileListScreen::playSelected() {
    if (!selected || !ProfileManager::instance) return;
    hide();  // the game loads over it
    ProfileManager::instance->selectProfile(selected);
}

// The maps button lists the maps (MapListScreen::show would start the first one straight away).
void ProfileListScreen::goEditor() {
    hide();
    // The callback looks up the instance when it runs, so it does nothing if this screen no longer
    // exists by then.
    if (MapListScreen::instance) MapListScreen::instance->open([] {
            if (ProfileListScreen::instance) ProfileListScreen::instance->show();
        });
}

void ProfileListScreen::awake() {
    instance = this;
    ListScreen::awake();
    bind(createButton.get(), this, &ProfileListScreen::createNew);
    bind(removeButton.get(), this, &ProfileListScreen::remove);
    bind(playButton.get(), this, &ProfileListScreen::play);
    bind(editorButton.get(), this, &ProfileListScreen::goEditor);
    bind(unselectButton.get(), this, &ProfileListScreen::unselect);
}

int ProfileListScreen::itemCount() {
    // Without a profile manager the list counts as empty, and rebuildRows() leaves the rows
    // untouched.
    return ProfileManager::instance ? static_cast<int>(ProfileManager::instance->profileList().size()) : 0;
}

void ProfileListScreen::rebuildRows() {
    if (ProfileManager::instance)
        rebuildListRows<ProfileListItem>(view.get(), baseItem.get(), ProfileManager::instance->profileList());
}

void ProfileListScreen::onDestroy() {
    if (instance == this) instance = nullptr;
}
