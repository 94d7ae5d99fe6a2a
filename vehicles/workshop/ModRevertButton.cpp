/*
 * Reverts the bound mod to its saved choice, then refreshes the panel.
 */
#include "vehicles/workshop/ModRevertButton.h"

#include "vehicles/workshop/VehicleMod.h"

void ModRevertButton::revert() {
    if (VehicleMod* m = mod.get()) m->revertToSaved();
    refreshFromMod();
}
