#include "ui/ProfileListItem.h"

#include "core/persistence/ProfileStore.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/ProfileListScreen.h"
#include "ui/ShortDate.h"

void ProfileListItem::bind(std::shared_ptr<ProfileStore> profile) {
    profile_ = std::move(profile);
    if (!profile_) return;
    if (engine::Text* t = nameText.get()) t->setText(profile_->name);
    if (engine::Text* t = dateText.get()) t->setText(profile_->creationDate ? shortDate(*profile_->creationDate) : std::string());
}

void ProfileListItem::press() {
    if (ProfileListScreen::instance) ProfileListScreen::instance->selectProfile(profile_);
}

void ProfileListItem::awake() {
    engine::Ref<ProfileListItem> self(this);
    if (engine::Button* b = button.get())
        b->onClick.addListener([self] {
            if (ProfileListItem* row = self.get()) row->press();
        });
}

void ProfileListItem::update() {
    engine::GameObject* v = selectedView.get();
    if (!v) return;
    bool selected = profile_ && ProfileListScreen::instance && ProfileListScreen::instance->selected == profile_;
    if (v->activeSelf() != selected) v->setActive(selected);
}
