/*
 * Mirrors the garage picker's state in a panel and sends the panel's buttons back to the picker.
 * The picker owns the mode and both positions; this class stores only the values it last drew, and
 * update redraws when one of them differs.
 */
#include "ui/services/VehicleTrailerSelector.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/ScreenTransition.h"
#include "vehicles/fleet/GaragePicker.h"
#include "vehicles/fleet/VehicleSet.h"

void VehicleTrailerSelector::refresh() {
    GaragePicker* picker = GaragePicker::instance;
    if (!picker) return;
    const int position = picker->mode == 1 ? picker->actualTrailer : picker->actualVehicle;
    if (engine::Text* t = nameText.get()) {
        VehicleSet* set = picker->getCurrentSet();
        // Positions count from zero and are shown from one, so position 0 reads as the name
        // followed by "(1)".
        t->setText(set ? set->displayName() + "(" + std::to_string(position + 1) + ")" : std::string());
    }
    if (engine::GameObject* b = vehicleButton.get()) b->setActive(picker->mode == 1);
    if (engine::GameObject* b = trailerButton.get()) b->setActive(picker->mode == 0 && picker->hasTrailers());
    // Recorded on every redraw, including those from step and onEnable, so update does not repeat
    // the work. Without a picker refresh returns earlier and leaves these unchanged.
    shownMode_ = picker->mode;
    shownVehicle_ = picker->actualVehicle;
    shownTrailer_ = picker->actualTrailer;
}

void VehicleTrailerSelector::update() {
    GaragePicker* picker = GaragePicker::instance;
    if (picker && (picker->mode != shownMode_ || picker->actualVehicle != shownVehicle_ || picker->actualTrailer != shownTrailer_))
        refresh();
}

void VehicleTrailerSelector::step(bool forward) {
    engine::Ref<VehicleTrailerSelector> self(this);
    ScreenTransition::runCovered([self, forward] {
        // The picker steps even if the panel has gone by then; only the redraw depends on the
        // panel.
        if (GaragePicker* p = GaragePicker::instance) forward ? p->showNext() : p->showPrevious();
        if (VehicleTrailerSelector* s = self.get()) s->refresh();
    });
}

void VehicleTrailerSelector::prev() { step(false); }
void VehicleTrailerSelector::next() { step(true); }

void VehicleTrailerSelector::select() {
    if (GaragePicker* p = GaragePicker::instance) p->requestConfirm();
}

void VehicleTrailerSelector::startSelectTrailer() {
    if (GaragePicker* p = GaragePicker::instance) p->startTrailerSelection();
}

void VehicleTrailerSelector::startSelectVehicle() {
    if (GaragePicker* p = GaragePicker::instance) p->startVehicleSelection();
}
