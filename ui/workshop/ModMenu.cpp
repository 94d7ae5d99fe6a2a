/*
 * Runs the workshop screen for the vehicle that ModShopSession has on show. Selecting a point
 * swaps the list of points for a view with its mods' section buttons and opens the first mod's
 * panel; deselecting swaps back. Colour requests run beside this: openColorPalette stores the
 * caller's callback, and the palette or the wheel answers through it and clears it. Leaving and
 * switching vehicles are handed to the session.
 */
#include "ui/workshop/ModMenu.h"

#include <string>

#include "ui/MenuNavigator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "core/text/Localization.h"
#include "ui/MessageDialog.h"
#include "ui/workshop/BillView.h"
#include "ui/workshop/ColorPicker.h"
#include "ui/workshop/PointActionButton.h"
#include "ui/workshop/WorkshopSectionButton.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/DecalMod.h"
#include "vehicles/workshop/HeightMod.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "vehicles/workshop/ModRevertButton.h"
#include "vehicles/workshop/OptionGroupMod.h"
#include "vehicles/workshop/PaintSection.h"
#include "ui/workshop/ModShopSession.h"

using namespace engine;
using workshopui::setShown;

namespace {

// Asks "warning_modify_lost" before an action that drops unpaid changes; runs it at once when
// nothing is unpaid.
void unlessChangesLost(std::function<void()> action) {
    ModShopSession* session = ModShopSession::instance;
    if (!session || !session->hasUnpaidChanges()) {
        action();
        return;
    }
    // With unpaid changes and no dialog to ask, the action is dropped and the changes stay.
    if (MessageDialog::instance)
        MessageDialog::instance->askYesNo(Localization::translate("warning_modify_lost"), std::move(action), nullptr);
}

}  // namespace

// Returns the same menu when called again, and null when the template can't be loaded or holds no
// ModMenu.
ModMenu* ModMenu::ensureMenu() {
    if (instance) return instance;
    const GameObject* tpl = Resources::load<GameObject>(templatePath);
    if (!tpl) return nullptr;
    GameObject* root = instantiate(tpl);
    root->setActive(true);
    ModMenu* menu = root->getComponentInChildren<ModMenu>(true);
    if (!menu) return nullptr;
    // The navigator shows and hides it with the other menus.
    if (MenuNavigator::instance) MenuNavigator::instance->addMenu(menu->gameObject());
    // Its object may start hidden: the instance is there before it first shows.
    instance = menu;
    return menu;
}

void ModMenu::awake() {
    claimInstance();
    using workshopui::bindClick;
    bindClick(copyButton.get(), this, &ModMenu::copy);
    bindClick(pasteButton.get(), this, &ModMenu::paste);
    bindClick(revertButton.get(), this, &ModMenu::revert);
    bindClick(deselectButton.get(), this, &ModMenu::deselect);
    // Shares its handler with deselectButton: deselect() looks at colorCallback to tell closing
    // the palette from leaving the point.
    bindClick(paletteCloseButton.get(), this, &ModMenu::deselect);
    bindClick(checkoutButton.get(), this, &ModMenu::checkout);
    bindClick(cancelChekoutButton.get(), this, &ModMenu::cancelChekout);
    bindClick(cancelButton.get(), this, &ModMenu::cancel);
    bindClick(nextButton.get(), this, &ModMenu::next);
    bindClick(prevButton.get(), this, &ModMenu::prev);
    bindClick(wheelButton.get(), this, &ModMenu::openColorWheel);
    bindClick(selectColorButton.get(), this, &ModMenu::selectColor);
    bindClick(cancelColorButton.get(), this, &ModMenu::cancelColor);
}

void ModMenu::onDestroy() {
    releaseInstance();
}

void ModMenu::onEnable() {
    if (BillView* bill = checkoutUI.get()) bill->hide();
    hidePanels();
    setShown(modView, false);
    refreshVehicle();
}

void ModMenu::hidePanels() {
    setShown(paintUI, false);
    setShown(objectSetUI, false);
    setShown(suspensionUI, false);
    setShown(decalUI, false);
}

// Drops the selection first, since the point belongs to the vehicle shown before. The name is
// empty without a session or a vehicle.
void ModMenu::refreshVehicle() {
    selectPoint(nullptr);
    if (Text* t = nameText.get())
        t->setText(ModShopSession::instance ? ModShopSession::instance->currentSetName() : std::string());
}

// Also takes the point that is already selected: paste() and revert() rely on this to rebuild the
// sections and the panel from the changed mods.
void ModMenu::selectPoint(ModPoint* point) {
    if (ModPoint* old = selectedPoint.get()) old->deselect();
    selectedPoint = point;
    setShown(modView, point != nullptr);
    setShown(modPoints, point == nullptr);
    hidePanels();
    if (!point) return;
    GameObject* sections = sectionsView.get();
    workshopui::clearChildren(sections);
    auto mods = point->mods();
    for (size_t b = 0; b < mods.size(); ++b) {
        std::string path = std::string(sectionButtonsPath) + modSectionKindName(mods[b]->sectionKind());
        const GameObject* tpl = Resources::load<GameObject>(path);
        if (!tpl || !sections) continue;
        GameObject* button = instantiate(tpl, sections->transform());
        // The button keeps the index into mods(), not its place on screen: if the second of three
        // mods has no template, the two buttons carry 0 and 2.
        if (auto* s = button->getComponent<WorkshopSectionButton>()) s->setSection(int(b));
        button->setActive(true);
    }
    openModPanel(0);
}

void ModMenu::openModPanel(int section) {
    hidePanels();
    ModPoint* point = selectedPoint.get();
    if (!point) return;
    auto mods = point->mods();
    // A point is expected to carry a mod; one without opens nothing.
    if (section < 0 || section >= int(mods.size())) return;
    VehicleMod* mod = mods[size_t(section)];
    ModRevertButton* panel = nullptr;
    // The first matching class decides; a mod of none of these four classes leaves every panel
    // hidden.
    if (dynamic_cast<PaintSection*>(mod)) panel = paintUI.get();
    else if (dynamic_cast<OptionGroupMod*>(mod)) panel = objectSetUI.get();
    else if (dynamic_cast<HeightMod*>(mod)) panel = suspensionUI.get();
    else if (dynamic_cast<DecalMod*>(mod)) panel = decalUI.get();
    if (!panel) return;
    panel->bind(mod);
    panel->gameObject()->setActive(true);
}

void ModMenu::copy() {
    // Without a selected point the clipboard keeps its contents. It belongs to the menu, so a copy
    // can be pasted on another point or vehicle.
    if (ModPoint* point = selectedPoint.get()) clipboard = point->copyData();
}

void ModMenu::paste() {
    ModPoint* point = selectedPoint.get();
    if (!point || !clipboard) return;
    point->pasteData(*clipboard);
    selectPoint(point);
}

void ModMenu::revert() {
    ModPoint* point = selectedPoint.get();
    if (!point) return;
    point->revertAll();
    selectPoint(point);
}

void ModMenu::deselect() {
    // An open colour request is dropped without calling back, and the point stays selected; a
    // second press then leaves the point.
    if (colorCallback) {
        colorCallback = nullptr;
        setShown(colorPalete, false);
        return;
    }
    selectPoint(nullptr);
}

void ModMenu::checkout() {
    selectPoint(nullptr);
    if (BillView* bill = checkoutUI.get())
        bill->showBill(ModShopSession::instance ? ModShopSession::instance->collectPriceLines() : std::vector<ModPriceLine>{});
}

void ModMenu::cancelChekout() {
    if (BillView* bill = checkoutUI.get()) bill->hide();
}

void ModMenu::cancel() {
    if (ModShopSession* session = ModShopSession::instance) session->confirmExit();
}

void ModMenu::switchVehicle(bool forward) {
    Ref<ModMenu> self(this);
    unlessChangesLost([self, forward] {
        ModShopSession* session = ModShopSession::instance;
        if (!session) return;
        // Passed on as a callback so that it runs after the new vehicle is up; called right here
        // it could still read the old name. The menu may be gone by then, hence the Ref.
        auto shown = [self] {
            if (ModMenu* m = self.get()) m->refreshVehicle();
        };
        if (forward) session->nextVehicle(shown);
        else session->previousVehicle(shown);
    });
}

void ModMenu::next() { switchVehicle(true); }
void ModMenu::prev() { switchVehicle(false); }

// A new request replaces a pending one, whose callback is then not called.
void ModMenu::openColorPalette(Color color, std::function<void(Color)> callback) {
    colorCallback = std::move(callback);
    restoreColor_ = color;
    Color::RGBToHSV(color, restoreHsv.x, restoreHsv.y, restoreHsv.z);
    setShown(colorPalete, true);
}

void ModMenu::pickColor(Color color) {
    auto callback = std::move(colorCallback);
    colorCallback = nullptr;
    if (callback) callback(color);
    setShown(colorPalete, false);
}

// Leaves colorCallback set while the palette hides: the wheel needs it for the preview until
// selectColor() or cancelColor() ends the request.
void ModMenu::openColorWheel() {
    setShown(colorPalete, false);
    ColorPicker* wheel = colorUI.get();
    if (!wheel) return;
    setShown(wheel->gameObject(), true);
    wheel->setColor(restoreColor_);
    // The vehicle shows the colour while the wheel moves; cancel puts the caller's colour back.
    Ref<ModMenu> self(this);
    wheel->onColorChanged = [self](Color c) {
        ModMenu* m = self.get();
        if (m && m->colorCallback) m->colorCallback(c);
    };
}

void ModMenu::hideColorWheel() {
    if (ColorPicker* wheel = colorUI.get()) {
        wheel->onColorChanged = nullptr;
        setShown(wheel->gameObject(), false);
    }
}

// The member is emptied before refresh(), so a change reported there finds no callback and the
// caller gets the final colour once. Alpha is the caller's own: opened at 0.5, the picked colour
// returns with 0.5.
void ModMenu::selectColor() {
    auto callback = std::move(colorCallback);
    colorCallback = nullptr;
    if (ColorPicker* wheel = colorUI.get()) {
        // What the wheel shows now, also when it moved in this very frame.
        wheel->refresh();
        if (callback) {
            Color picked = wheel->getColor();
            picked.a = restoreColor_.a;
            callback(picked);
        }
    }
    hideColorWheel();
}

void ModMenu::cancelColor() {
    auto callback = std::move(colorCallback);
    colorCallback = nullptr;
    // Detaches the wheel first, so that the restored colour is the last one the caller receives.
    hideColorWheel();
    if (callback) callback(restoreColor_);
}
