/*
 * Places a player trigger in the world on waking and polls it each frame; a hit opens the shared
 * picker for this garage. The trigger is switched on and off to follow the host's answer about
 * free room.
 */
#include "vehicles/fleet/GarageArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "vehicles/fleet/FleetHost.h"
#include "vehicles/fleet/GaragePicker.h"
#include "career/PlaceTrigger.h"

using namespace engine;

// The copy makes its own trigger when it wakes.
GarageArea::GarageArea(const GarageArea& other)
    : Cloneable<GarageArea, MapPoint>(other),
      center(other.center),
      vehicleCenter(other.vehicleCenter),
      trailerCenter(other.trailerCenter),
      playerAreaPos(other.playerAreaPos) {}

std::string GarageArea::displayName() const {
    return Localization::translate("garage");
}

void GarageArea::awake() {
    MapPoint::awake();
    const GameObject* tpl = Resources::load<GameObject>("Areas/PlayerTrigger");
    // Without the template playerTrigger stays empty, and update returns at once.
    if (!tpl) return;
    GameObject* trigger = instantiate(tpl, transform());
    if (Transform* at = playerAreaPos.get()) trigger->transform()->setPositionAndRotation(at->position(), at->rotation());
    trigger->setActive(true);
    playerTrigger = trigger;
}

void GarageArea::update() {
    GameObject* trigger = playerTrigger.get();
    if (!trigger) return;
    // An empty answer, meaning no garage service, leaves the trigger as it is; an answer of false
    // switches it off.
    if (std::optional<bool> open = host<FleetHost>().garageHasRoom())
        if (trigger->activeSelf() != *open) trigger->setActive(*open);
    if (!trigger->activeInHierarchy()) return;
    // Reached only with the trigger active, so a garage without room does not open the picker.
    if (PlaceTrigger::triggered(trigger, true)) GaragePicker::ensure()->openPicker(this);
}
