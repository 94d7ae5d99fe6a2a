/*
 * Shows the showroom's current catalogue vehicle and passes the menu's buttons on to the showroom.
 * It keeps no vehicle of its own: refresh reads the showroom's index afresh, both when the menu is
 * enabled and after each step.
 */
#include "ui/services/VehicleShowcaseView.h"

#include "career/ExperienceLevels.h"
#include "career/MoneyRegistry.h"
#include "core/text/Localization.h"
#include "engine/ui/Text.h"
#include "ui/ScreenTransition.h"
#include "ui/services/VehicleShowroom.h"
#include "vehicles/fleet/VehicleSet.h"

void VehicleShowcaseView::refresh() {
    VehicleShowroom* room = VehicleShowroom::instance;
    VehicleSet* set = room ? room->getCurrentVehicle() : nullptr;
    // Without a showroom or vehicle the texts keep their last content.
    if (!set) return;
    if (engine::Text* t = nameText.get()) t->setText(set->displayName());
    if (engine::Text* t = valueText.get()) t->setText(MoneyRegistry::formatMoney(float(set->value), true));
    if (engine::Text* t = lockText.get()) {
        ExperienceLevels* levels = ExperienceLevels::instance;
        // Reaching the level exactly unlocks: with minLevel 5, level 4 shows the lock text and
        // level 5 clears it. Without ExperienceLevels nothing counts as locked.
        const bool locked = levels && levels->getLevel() < set->minLevel;
        t->setText(locked ? Localization::translate("level") + ": " + std::to_string(set->minLevel) : std::string());
    }
}

void VehicleShowcaseView::step(bool forward) {
    engine::Ref<VehicleShowcaseView> self(this);
    ScreenTransition::runCovered([self, forward] {
        if (VehicleShowroom* room = VehicleShowroom::instance) forward ? room->showNext() : room->showPrevious();
        // Refresh must follow the step, or the texts would describe the previous vehicle. The view
        // is looked up again because it may be gone by the time the callback runs.
        if (VehicleShowcaseView* v = self.get()) v->refresh();
    });
}

void VehicleShowcaseView::prev() { step(false); }
void VehicleShowcaseView::next() { step(true); }

void VehicleShowcaseView::cancel() {
    if (VehicleShowroom* room = VehicleShowroom::instance) room->exit();
}

void VehicleShowcaseView::buy() {
    if (VehicleShowroom* room = VehicleShowroom::instance) room->buy();
}

void VehicleShowcaseView::paint(engine::Color color) {
    if (VehicleShowroom* room = VehicleShowroom::instance) room->setPaintColor(color);
}
