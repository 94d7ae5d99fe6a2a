/*
 * Turns a walk-in area into a shop entrance: start creates the trigger unless one is already set,
 * and update polls it and passes this point to the showroom.
 */
#include "ui/services/VehicleShopPoint.h"

#include "career/PlaceTrigger.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "ui/services/VehicleShowroom.h"

std::string VehicleShopPoint::displayName() const { return Localization::translate("shop"); }

void VehicleShopPoint::start() {
    if (!trigger) trigger = PlaceTrigger::createArea(triggerPath, transform(), playerAreaPos.get());
}

void VehicleShopPoint::update() {
    engine::GameObject* area = trigger.get();
    // The showroom ignores open while a visit runs, so repeated triggers do not restart it.
    if (area && area->activeInHierarchy() && PlaceTrigger::triggered(area, true))
        if (VehicleShowroom* s = VehicleShowroom::getOrCreate()) s->open(this);
}
