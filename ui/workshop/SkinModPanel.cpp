/*
 * Fills the paint panel and writes the player's choices to the bound PaintSection, which holds the
 * state the panel reads back on each refresh. A tile press runs from SkinItem::buy through
 * SkinList::select to SkinModPanel::setSkin, and refreshFromMod joins that route at select.
 * refreshView ends in apply, so a new skin, slot or colour is applied at once. Tiles must be built
 * before a skin is selected, since select marks them.
 */
#include "ui/workshop/SkinModPanel.h"

#include "career/PriceLabel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "core/text/Localization.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/PaintSection.h"
#include "core/runtime/HostRegistry.h"
#include "ui/workshop/ModShopHost.h"

using namespace engine;
using workshopui::setShown;

void SkinList::bind(SkinModPanel* panel) {
    panel_ = panel;
    tiles.clear();
    GameObject* container = view.get();
    PaintSection* mod = panel ? panel->section() : nullptr;
    if (container) {
        // Collected first, because destroying a child would change the list being walked. Only
        // ignoreChild is spared, so the template must live outside this container.
        std::vector<GameObject*> old;
        for (Transform* child : container->transform()->children())
            if (child->gameObject() != ignoreChild.get()) old.push_back(child->gameObject());
        for (GameObject* g : old) destroyImmediate(g);
    }
    if (!mod || !container || !baseItem) return;
    // Rebuilt from the folder each time, so a picture just added shows.
    mod->clearSkinCache();
    std::vector<ModSkinInfo> list = mod->skinList();
    for (const ModSkinInfo& skin : list) {
        GameObject* tile = instantiate(baseItem.get(), container->transform());
        if (auto* item = tile->getComponent<SkinItem>()) {
            item->bind(this, skin);
            tiles.emplace_back(item);
        }
        tile->setActive(true);
    }
    if (GameObject* add = ignoreChild.get()) {
        setShown(add, mod->allowsCustomSkins());
        add->transform()->setAsLastSibling();
    }
}

// With no skin given and no tiles, the selection is cleared and the section is left untouched.
void SkinList::select(const std::optional<ModSkinInfo>& skin) {
    const ModSkinInfo* chosen = skin ? &*skin : nullptr;
    if (!chosen && !tiles.empty())
        if (SkinItem* first = tiles.front().get()) chosen = &first->s;
    if (!chosen) {
        selected.reset();
        for (const auto& tile : tiles)
            if (SkinItem* t = tile.get()) t->refreshState();
        return;
    }
    // chosen may point at the section's own skin, which setSkin overwrites, or into a tile; the
    // copy depends on neither.
    ModSkinInfo pick = *chosen;
    selected = pick;
    for (const auto& tile : tiles)
        if (SkinItem* t = tile.get()) {
            // Matched by id, so a skin still finds its tile after the list is rebuilt with fresh
            // copies.
            if (t->s.id == pick.id) t->showSelected();
            else t->refreshState();
        }
    if (SkinModPanel* p = panel_.get()) p->setSkin(pick);
}

void SkinItem::bind(SkinList* list, const ModSkinInfo& skin) {
    list_ = list;
    s = skin;
    if (RawImage* img = image.get()) img->setTexture(skin.icon ? skin.icon : skin.texture);
    setShown(nameText, !skin.showName.empty());
    if (Text* t = nameText.get()) t->setText(skin.showName.empty() ? std::string() : Localization::translate(skin.showName));
    if (Text* t = moneyText.get()) t->setText(PriceLabel::priceText(skin.value));
    refreshState();
}

void SkinItem::refreshState() {
    setShown(check, false);
    // A video skin falls back to its price while no rewarded video is ready, so an unchosen tile
    // shows one or the other.
    bool video = s.video && host<ModShopHost>().isRewardedVideoReady();
    setShown(videoButton, video);
    setShown(moneyView, !video);
}

void SkinItem::showSelected() {
    setShown(check, true);
    setShown(moneyView, false);
    setShown(videoButton, false);
}

// Takes no money itself: it only selects the skin, and a video tile goes the same way.
void SkinItem::buy() {
    if (SkinList* list = list_.get()) list->select(s);
}

void SkinItem::awake() { workshopui::bindClick(button.get(), this, &SkinItem::buy); }

PaintSection* SkinModPanel::section() const { return dynamic_cast<PaintSection*>(mod.get()); }

void SkinModPanel::bind(VehicleMod* m) {
    ModRevertButton::bind(m);
    if (SkinList* list = skins.get()) list->bind(this);
    refreshFromMod();
}

void SkinModPanel::refreshFromMod() {
    PaintSection* paint = section();
    if (!paint) return;
    if (SkinList* list = skins.get()) list->select(paint->skin);
    // Needed although setSkin refreshes too: select stops short of it when there is neither a skin
    // nor a tile.
    refreshView();
}

void SkinModPanel::refreshView() {
    PaintSection* paint = section();
    if (!paint) return;
    int last = int(groupCheck.size()) - 1;
    // With four checks, entries 0 to 2 show for baseGroup 0 to 2, and entry 3 for -1.
    for (int k = 0; k <= last; ++k) setShown(groupCheck[size_t(k)], k == last ? paint->baseGroup == -1 : k == paint->baseGroup);
    setShown(color1View, paint->skin && paint->skin->hasColor);
    if (Image* img = color1Image.get()) img->setColor(paint->color);
    paint->apply();
}

void SkinModPanel::setSkin(const ModSkinInfo& skin) {
    PaintSection* paint = section();
    if (!paint) return;
    paint->skin = skin;
    refreshView();
}

void SkinModPanel::selectGroup(int index) {
    PaintSection* paint = section();
    if (!paint) return;
    // With four checks, index 3 becomes -1 and index 1 stays 1, so groupButtons and groupCheck
    // must match in length and order.
    paint->setBaseGroup(index == int(groupCheck.size()) - 1 ? -1 : index);
    if (SkinList* list = skins.get()) list->select(paint->skin);
    refreshView();
}

void SkinModPanel::startSelectColor() {
    PaintSection* paint = section();
    if (!paint || !ModMenu::instance) return;
    Ref<SkinModPanel> self(this);
    ModMenu::instance->openColorPalette(paint->color, [self](Color c) {
        SkinModPanel* p = self.get();
        // Looked up on each call, so a colour picked after a rebind goes to the section bound by
        // then.
        PaintSection* s = p ? p->section() : nullptr;
        if (!s) return;
        s->color = c;
        p->refreshView();
    });
}

void SkinModPanel::addSkin() {
    PaintSection* paint = section();
    if (!paint) return;
    Ref<SkinModPanel> self(this);
    paint->importSkin([self] {
        SkinModPanel* p = self.get();
        if (!p) return;
        // Rebuilt tiles start unchecked, so the list comes first and refreshFromMod then marks the
        // current skin.
        if (SkinList* list = p->skins.get()) list->bind(p);
        p->refreshFromMod();
    });
}

void SkinModPanel::awake() {
    using workshopui::bindClick;
    bindClick(colorButton.get(), this, &SkinModPanel::startSelectColor);
    bindClick(addSkinButton.get(), this, &SkinModPanel::addSkin);
    bindClick(revertButton.get(), static_cast<ModRevertButton*>(this), &ModRevertButton::revert);
    Ref<SkinModPanel> self(this);
    for (size_t i = 0; i < groupButtons.size(); ++i)
        if (Button* b = groupButtons[i].get())
            b->onClick.addListener([self, i] {
                if (SkinModPanel* p = self.get()) p->selectGroup(int(i));
            });
}
