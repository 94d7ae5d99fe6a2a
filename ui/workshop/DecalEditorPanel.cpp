/*
 * Lists the decal mod's catalogue as tiles and edits the one placed decal that is selected. bind()
 * links the panel to the mod and builds the tiles, and selectDecal() switches between the list and
 * the single-decal view. Colour and size edits go into the decal first and then through refresh(),
 * which updates the widgets and applies the mod.
 */
#include "ui/workshop/DecalEditorPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "ui/workshop/DecalItem.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/DecalMod.h"
#include "vehicles/workshop/PlacedDecal.h"

using namespace engine;
using workshopui::setShown;

DecalMod* DecalEditorPanel::decalMod() const { return dynamic_cast<DecalMod*>(mod.get()); }

// The old tile references are dropped together with the tiles, then one tile is made per catalogue
// entry. Another kind of mod, or null, leaves the list empty. It ends with nothing selected, so
// the list view shows.
void DecalEditorPanel::bind(VehicleMod* m) {
    ModRevertButton::bind(m);
    DecalMod* dm = decalMod();
    if (dm) dm->decalUI = this;
    items.clear();
    GameObject* container = view.get();
    workshopui::clearChildren(container);
    if (dm && container && baseItem) {
        for (const auto& [id, info] : dm->decalCatalog()) {
            GameObject* tile = instantiate(baseItem.get(), container->transform());
            if (auto* item = tile->getComponent<DecalItem>()) {
                item->bind(this, id);
                items.emplace_back(item);
            }
            tile->setActive(true);
        }
    }
    refreshFromMod();
}

PlacedDecal* DecalEditorPanel::selectedDecal() const { return decal.get(); }

void DecalEditorPanel::refreshFromMod() {
    selectDecal(nullptr);
    refresh();
}

// Null means no selection. Exactly one of the two views is asked to show, so both always change
// together here.
void DecalEditorPanel::selectDecal(PlacedDecal* placed) {
    decal = placed;
    setShown(decalsView, placed == nullptr);
    setShown(decalView, placed != nullptr);
    refresh();
}

// Does nothing without a selected decal, so the mod is applied from here only while one is being
// edited.
void DecalEditorPanel::refresh() {
    PlacedDecal* d = decal.get();
    if (!d) return;
    ModDecalInfo* info = d->info();
    setShown(color1View, info && info->hasColor);
    if (Image* img = color1Image.get()) img->setColor(d->getColor());
    // Set without notifying: a notification would reach setSize(), which calls refresh() again.
    if (Slider* s = sizeSlider.get()) s->setValueWithoutNotify(d->getSize());
    if (DecalMod* dm = decalMod()) dm->apply();
}

void DecalEditorPanel::deleteDecal() {
    if (PlacedDecal* d = decal.get()) d->removeDecal();
    selectDecal(nullptr);
    // The tiles read their counts again only after the decal has been removed.
    for (const auto& item : items)
        if (DecalItem* i = item.get()) i->refreshCount();
}

void DecalEditorPanel::startSelectColor() {
    PlacedDecal* d = decal.get();
    if (!d || !ModMenu::instance) return;
    // The palette may answer later, so the callback keeps a Ref and checks that the panel still
    // exists.
    Ref<DecalEditorPanel> self(this);
    ModMenu::instance->openColorPalette(d->getColor(), [self](Color c) {
        if (DecalEditorPanel* p = self.get()) p->applyColor(c);
    });
}

// Colours the decal selected when the colour arrives, which need not be the one selected when the
// palette opened; with none selected the colour is dropped.
void DecalEditorPanel::applyColor(Color color) {
    PlacedDecal* d = decal.get();
    if (!d) return;
    d->setColor(color);
    refresh();
}

void DecalEditorPanel::setSize(float size) {
    PlacedDecal* d = decal.get();
    if (!d) return;
    d->setDecalSize(size);
    refresh();
}

void DecalEditorPanel::awake() {
    using workshopui::bindClick;
    bindClick(deleteButton.get(), this, &DecalEditorPanel::deleteDecal);
    bindClick(colorButton.get(), this, &DecalEditorPanel::startSelectColor);
    // The cast gives the object the same class as the member function passed with it.
    bindClick(revertButton.get(), static_cast<ModRevertButton*>(this), &ModRevertButton::revert);
    if (Slider* s = sizeSlider.get()) {
        Ref<DecalEditorPanel> self(this);
        s->onValueChanged.addListener([self](float v) {
            if (DecalEditorPanel* p = self.get()) p->setSize(v);
        });
    }
}

void DecalEditorPanel::onEnable() { setShown(decalsPoints, true); }
void DecalEditorPanel::onDisable() { setShown(decalsPoints, false); }
