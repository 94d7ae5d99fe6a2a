#include "ui/ProfileListScreen.h"

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "ui/ListRows.h"
#include "ui/Localization.h"
#include "ui/MapListScreen.h"
#include "ui/MessageDialog.h"
#include "ui/ProfileListItem.h"
#include "ui/TextInputDialog.h"

using engine::GameObject;
using engine::Log;

void ProfileListScreen::show() {
    if (GameObject* s = screen.get()) s->setActive(true);
    selectProfile(nullptr);
    shownCount_ = -1;
}

void ProfileListScreen::hide() {
    if (GameObject* s = screen.get()) s->setActive(false);
}

bool ProfileListScreen::isShown() const {
    GameObject* s = screen.get();
    return s && s->activeInHierarchy();
}

void ProfileListScreen::selectProfile(std::shared_ptr<ProfileStore> profile) {
    selected = std::move(profile);
    if (GameObject* v = selectedView.get()) v->setActive(selected != nullptr);
    if (GameObject* v = unselectedView.get()) v->setActive(selected == nullptr);
}

void ProfileListScreen::createNew() {
    if (!TextInputDialog::instance) {
        Log::error("No text input dialog to ask for a profile name");
        return;
    }
    engine::Ref<ProfileListScreen> self(this);
    TextInputDialog::instance->show(Localization::translate("profile_name") + ":", [self](const std::string& name) {
        if (ProfileListScreen* s = self.get()) s->onNameEntered(name);
    });
}

void ProfileListScreen::onNameEntered(const std::string& name) {
    if (!ProfileManager::instance) return;
    selectProfile(ProfileManager::instance->createProfile(name));
}

namespace {
// Asks through the message dialog; without one the question cannot be put, so nothing happens.
void ask(const char* key, std::function<void()> yes) {
    if (MessageDialog::instance) MessageDialog::instance->askYesNo(Localization::translate(key), std::move(yes), nullptr);
    else Log::error("No message dialog to ask '", key, "'");
}
}  // namespace

void ProfileListScreen::remove() {
    if (!selected) return;
    engine::Ref<ProfileListScreen> self(this);
    ask("ask_remove_profile", [self] {
        if (ProfileListScreen* s = self.get()) s->removeSelected();
    });
}

void ProfileListScreen::removeSelected() {
    if (selected && ProfileManager::instance) ProfileManager::instance->deleteProfile(selected);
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
    hide();
    ProfileManager::instance->selectProfile(selected);
}

void ProfileListScreen::goEditor() {
    hide();
    if (MapListScreen::instance) MapListScreen::instance->show();
}

void ProfileListScreen::awake() {
    instance = this;
    if (GameObject* b = baseItem.get()) b->setActive(false);
    engine::Ref<ProfileListScreen> self(this);
    auto bind = [&self](engine::Ref<engine::Button>& button, void (ProfileListScreen::*handler)()) {
        if (engine::Button* b = button.get())
            b->onClick.addListener([self, handler] {
                if (ProfileListScreen* s = self.get()) (s->*handler)();
            });
    };
    bind(createButton, &ProfileListScreen::createNew);
    bind(removeButton, &ProfileListScreen::remove);
    bind(playButton, &ProfileListScreen::play);
    bind(editorButton, &ProfileListScreen::goEditor);
    bind(unselectButton, &ProfileListScreen::unselect);
}

void ProfileListScreen::update() {
    if (!isShown() || !ProfileManager::instance) return;
    int count = static_cast<int>(ProfileManager::instance->profileList().size());
    if (count == shownCount_) return;
    shownCount_ = count;
    rebuildRows();
}

void ProfileListScreen::rebuildRows() {
    rebuildListRows<ProfileListItem>(view.get(), baseItem.get(), ProfileManager::instance->profileList());
}

void ProfileListScreen::onDestroy() {
    if (instance == this) instance = nullptr;
}
