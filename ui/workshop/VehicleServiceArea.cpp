#include "ui/workshop/VehicleServiceArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "career/PlaceTrigger.h"
#include "ui/workshop/ModShopSession.h"

using namespace engine;

void VehicleServiceArea::start() {
    if (trigger) return;
    const GameObject* tpl = Resources::load<GameObject>(triggerPath);
    if (!tpl) return;
    Transform* at = center ? center.get() : transform();
    GameObject* area = instantiate(tpl, at->position(), at->rotation(), transform());
    area->setActive(true);
    trigger = area;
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
