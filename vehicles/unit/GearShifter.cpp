/*
 * Reads the gear list of the drive model on the same object to bound the gear.
 */
#include "vehicles/unit/GearShifter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "vehicles/unit/SimpleVehicleController.h"

SimpleVehicleController* GearShifter::controller() const { return getComponent<SimpleVehicleController>(); }

int GearShifter::gearCount() const {
    SimpleVehicleController* c = controller();
    return c ? static_cast<int>(c->gears.size()) : 0;
}

// Without a controller or gears the upper bound is -1, so every request ends in -1.
void GearShifter::setGear(int g) { gear = std::clamp(g, -1, std::max(-1, gearCount() - 1)); }
