#include "vehicles/fleet/GarageArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "vehicles/fleet/FleetServices.h"
#include "vehicles/fleet/GaragePicker.h"
#include "vehicles/unit/VehicleServices.h"

using namespace engine;

// The copy makes its own trigger when it wakes.
GarageArea::GarageArea(const GarageArea& other)
    : Cloneable<GarageArea>(other),
      center(other.center),
      vehicleCenter(other.vehicleCenter),
      trailerCenter(other.trailerCenter),
      playerAreaPos(other.playerAreaPos) {}

std::string GarageArea::displayName() const {
    auto& services = FleetServices::get();
    return services.translate ? services.translate("garage") : std::string("garage");
}

void GarageArea::awake() {
    const GameObject* tpl = Resources::load<GameObject>("Areas/PlayerTrigger");
    if (!tpl) return;
    GameObject* trigger = instantiate(tpl, transform());
    if (Transform* at = playerAreaPos.get()) trigger->transform()->setPositionAndRotation(at->position(), at->rotation());
    trigger->setActive(true);
    playerTrigger = trigger;
}

void GarageArea::update() {
    GameObject* trigger = playerTrigger.get();
    if (!trigger) return;
    auto& services = FleetServices::get();
    if (services.garageLevel && services.freeGarageSlots) {
        bool open = services.garageLevel() >= 0 && services.freeGarageSlots() > 0;
        if (trigger->activeSelf() != open) trigger->setActive(open);
    }
    if (!trigger->activeInHierarchy()) return;
    auto& vehicles = VehicleServices::get();
    if (vehicles.checkTriggered && vehicles.checkTriggered(trigger, true)) GaragePicker::ensure()->openPicker(this);
}
