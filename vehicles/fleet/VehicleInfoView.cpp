/*
 * Fills the menu's texts from a vehicle set, skipping each text whose reference is null.
 */
#include "vehicles/fleet/VehicleInfoView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "vehicles/fleet/VehicleSet.h"

std::string VehicleInfoView::engineLine(const VehicleSet& set) {
    return std::to_string(set.hp) + "cv " + std::to_string(set.speeds) + "-speed";
}

void VehicleInfoView::showSet(const VehicleSet& set) {
    if (engine::Text* t = nameText.get()) t->setText(set.displayName());
    // Switches off the chassis text's whole object; showSet never turns it back on.
    if (engine::Text* t = chassisText.get()) t->gameObject()->setActive(false);
    if (engine::Text* t = engineText.get()) t->setText(engineLine(set));
}
