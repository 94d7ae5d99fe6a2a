/*
 * Polls the station's area each frame and opens the shared refuel dialog with this station, whose
 * price the dialog then charges; without a dialog instance nothing opens.
 */
#include "ui/services/FuelStation.h"

#include "career/PlaceTrigger.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "ui/services/RefuelDialog.h"

std::string FuelStation::displayName() const { return Localization::translate("fuel_station"); }
std::string FuelStationPoint::displayName() const { return Localization::translate("fuel_station"); }

void FuelStation::start() {

    if (!trigger) trigger = PlaceTrigger::createArea(triggerPath, transform(), areaPos.get());
}

void FuelStation::update() {
    // The override has to call this itself, or the CompanySite part would no longer run each
    // frame.
    CompanySite::update();
    engine::GameObject* area = trigger.get();
    if (area && area->activeInHierarchy() && PlaceTrigger::triggered(area, true))
        if (RefuelDialog* d = RefuelDialog::instance) d->openRefuel(this);
}
