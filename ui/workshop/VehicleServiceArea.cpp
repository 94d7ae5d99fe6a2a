/*
 * Makes the trigger area at start unless one is already set, then polls it each frame and enters
 * the workshop session when it reports a hit. Switching the area object off also stops the
 * polling, because update tests the object's active state first.
 */
#include "ui/workshop/VehicleServiceArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "career/PlaceTrigger.h"
#include "ui/workshop/ModShopSession.h"

using namespace engine;

void VehicleServiceArea::start() {
    if (!trigger) trigger = PlaceTrigger::createArea(triggerPath, transform(), center.get());
}

void VehicleServiceArea::update() {
    GameObject* area = trigger.get();
    if (!area || !area->activeInHierarchy()) return;
    if (PlaceTrigger::triggered(area, true)) ModShopSession::getOrCreate()->enter(this);
}

void VehicleServiceArea::disableTrigger() {
    if (GameObject* area = trigger.get()) area->setActive(false);
}

void VehicleServiceArea::enableTrigger() {
    if (GameObject* area = trigger.get()) area->setActive(true);
}
