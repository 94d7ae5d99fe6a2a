/*
 * Ties one list row to a profile it shares ownership of; the selection itself lives in the list
 * screen, which press() sets and isSelected() compares by pointer.
 */
#include "ui/ProfileListItem.h"

#include "core/persistence/ProfileStore.h"
#include "ui/ProfileListScreen.h"
#include "ui/ShortDate.h"

void ProfileListItem::bind(std::shared_ptr<ProfileStore> profile) {
    profile_ = std::move(profile);
    // A profile without a creation date gets an empty date text.
    if (profile_) showTexts(profile_->name, profile_->creationDate ? shortDate(*profile_->creationDate) : std::string());
}

void ProfileListItem::press() {
    if (ProfileListScreen::instance) ProfileListScreen::instance->selectProfile(profile_);
}

bool ProfileListItem::isSelected() const {
    return profile_ && ProfileListScreen::instance && ProfileListScreen::instance->selected == profile_;
}
