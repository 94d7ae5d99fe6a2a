/*
 * Fills the option panel with tiles and carries the choice to the vehicle. ModOptionList binds one
 * tile to each option of the group, and selectOption marks the chosen tile, stores the option in
 * the group and applies it. A pressed tile either selects its option at once or first asks the
 * player to follow an account or watch a video; both ways end in the same selectOption.
 */
#include "ui/workshop/ModOptionList.h"

#include "career/RewardInfo.h"

#include "career/PriceLabel.h"
#include "core/persistence/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "core/text/Localization.h"
#include "ui/MessageDialog.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/OptionGroupMod.h"
#include "core/runtime/HostRegistry.h"
#include "ui/workshop/ModShopHost.h"

using namespace engine;
using workshopui::setShown;

namespace {

// The unlock lives with the account's record in the profile.
bool accountUnlocked(const std::string& name) { return SocialMediaInfo{name, {}, {}}.unlocked(); }

void markAccountUnlocked(const std::string& name) { SocialMediaInfo{name, {}, {}}.setUnlocked(true); }

}  // namespace

// Null when no mod is bound or it is of another class; callers have to test for it.
OptionGroupMod* ModOptionList::optionMod() const { return dynamic_cast<OptionGroupMod*>(mod.get()); }

// Ends by selecting the group's current option again, so binding also applies it to the vehicle.
void ModOptionList::bind(VehicleMod* m) {
    ModRevertButton::bind(m);
    tiles.clear();
    GameObject* container = view.get();
    workshopui::clearChildren(container);
    OptionGroupMod* group = optionMod();
    if (group && container && baseItem) {
        // A copy: binding a tile must not change the list being walked.
        std::vector<Ref<ModOption>> options = group->getOptions();
        for (const Ref<ModOption>& option : options) {
            GameObject* tile = instantiate(baseItem.get(), container->transform());
            if (auto* t = tile->getComponent<ObjectSetItemView>()) {
                t->bind(this, option.get());
                tiles.emplace_back(t);
            }
            tile->setActive(true);
        }
    }
    refreshFromMod();
}

void ModOptionList::refreshFromMod() {
    OptionGroupMod* group = optionMod();
    selectOption(group ? group->actual.get() : nullptr);
}

// A null option becomes the first tile's option, which is itself null when that tile is an empty
// place; then no tile is marked. The other tiles are refreshed, which also takes the check off the
// earlier choice.
void ModOptionList::selectOption(ModOption* option) {
    OptionGroupMod* group = optionMod();
    if (!group) return;
    if (!option && !tiles.empty())
        if (ObjectSetItemView* first = tiles.front().get()) option = first->obj.get();
    selected = option;
    for (const auto& tile : tiles) {
        ObjectSetItemView* t = tile.get();
        if (!t) continue;
        ModOption* o = t->obj.get();
        if (option && o && o->i == option->i) t->showSelected();
        else t->refreshState();
    }
    // Must be set before apply(), which takes no argument and so has to find the choice in the
    // group.
    group->actual = option;
    group->apply();
}

void ModOptionList::awake() {
    workshopui::bindClick(revertButton.get(), static_cast<ModRevertButton*>(this), &ModRevertButton::revert);
}

void ObjectSetItemView::bind(ModOptionList* owner, ModOption* option) {
    list = owner;
    obj = option;
    empty_ = option == nullptr;
    setShown(image, option != nullptr);
    setShown(noneImage, option == nullptr);
    if (Text* t = nameText.get()) t->setText(option ? option->gameObject()->name() : std::string());
    refreshState();
}

// Locked means that the option names an account, the host knows it and the profile doesn't have it
// as unlocked. An account unknown to the host locks nothing. showName is written only when the
// result is true.
bool ObjectSetItemView::socialLocked(std::string* showName) const {
    ModOption* o = obj.get();
    if (!o || o->socialMedia.empty()) return false;
    std::optional<SocialMediaAccount> account = host<ModShopHost>().findSocialMedia(o->socialMedia);
    if (!account || accountUnlocked(account->name)) return false;
    if (showName) *showName = account->showName;
    return true;
}

// When no video is ready, an unavailable option isn't offered one: its tile shows the price and a
// press selects it.
bool ObjectSetItemView::videoOffered() const {
    ModOption* o = obj.get();
    return o && o->video && !o->available && host<ModShopHost>().isRewardedVideoReady();
}

void ObjectSetItemView::refreshState() {
    setShown(check, false);
    ModOption* o = obj.get();
    // The account lock comes before the video, in the same order as in buy(), so that a press does
    // what the tile shows. A true result also means that o isn't null.
    if (socialLocked()) {
        const std::string& name = o->socialMedia;
        setShown(facebookView, name == "facebook");
        setShown(instagramView, name == "instagram");
        setShown(youtubeView, name == "youtube");
        setShown(videoButton, false);
        setShown(moneyView, false);
        return;
    }
    setShown(facebookView, false);
    setShown(instagramView, false);
    setShown(youtubeView, false);
    bool video = videoOffered();
    setShown(videoButton, video);
    // An empty place has no price.
    setShown(moneyView, !video && o);
    ModOptionList* owner = list.get();
    OptionGroupMod* group = owner ? owner->optionMod() : nullptr;
    if (o && group)
        if (Text* t = moneyText.get()) t->setText(PriceLabel::priceText(o->price(group)));
}

void ObjectSetItemView::showSelected() {
    setShown(check, true);
    setShown(moneyView, false);
    setShown(videoButton, false);
    setShown(facebookView, false);
    setShown(instagramView, false);
    setShown(youtubeView, false);
}

// Spends no money: it only puts the option on the vehicle, and ModShopSession::payMods charges for
// it later. Without a dialog, a press on a locked tile does nothing.
void ObjectSetItemView::buy() {
    ModOption* o = obj.get();
    ModOptionList* owner = list.get();
    // An empty place picks nothing.
    if (!o || !owner) return;
    // The answer may come after bind() has cleared the tiles, so the callbacks hold a Ref and test
    // it.
    Ref<ObjectSetItemView> self(this);
    std::string showName;
    if (socialLocked(&showName)) {
        if (MessageDialog::instance)
            MessageDialog::instance->askYesNo(Localization::format(Localization::translate("ask_follow_buy_item"), showName),
                                              [self] {
                                                  if (ObjectSetItemView* t = self.get()) t->followToUnlock();
                                              },
                                              nullptr);
        return;
    }
    if (videoOffered()) {
        if (MessageDialog::instance)
            MessageDialog::instance->askYesNo(Localization::translate("ask_watch_buy_item"),
                                              [self] {
                                                  if (ObjectSetItemView* t = self.get()) t->watchToUnlock();
                                              },
                                              nullptr);
        return;
    }
    owner->selectOption(o);
}

void ObjectSetItemView::followToUnlock() {
    ModOption* o = obj.get();
    ModOptionList* owner = list.get();
    if (!o || !owner) return;
    if (std::optional<SocialMediaAccount> account = host<ModShopHost>().findSocialMedia(o->socialMedia)) {
        host<ModShopHost>().openSocialMedia(*account);
        // Marked before selectOption() refreshes the tiles, so others that name the same account
        // lose their lock in the same pass.
        markAccountUnlocked(account->name);
    }
    o->available = true;
    owner->selectOption(o);
}

void ObjectSetItemView::watchToUnlock() {
    Ref<ObjectSetItemView> self(this);
    host<ModShopHost>().showRewardedVideo(
        [self](bool earned) {
            ObjectSetItemView* t = self.get();
            // A video that wasn't earned changes nothing. The tile, its option and the list are
            // looked up again because they may have gone while it played.
            if (!earned || !t) return;
            ModOption* o = t->obj.get();
            ModOptionList* owner = t->list.get();
            if (!o || !owner) return;
            o->available = true;
            owner->selectOption(o);
        },
        "ModificationObject");
}

void ObjectSetItemView::awake() { workshopui::bindClick(button.get(), this, &ObjectSetItemView::buy); }
