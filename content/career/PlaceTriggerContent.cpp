// The place triggers the vehicles, garages and workshops make their areas from.
#include "career/PlaceTrigger.h"
#include "content/ContentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

GameObject* trigger(const char* name, Vector3 size, bool forPlayer, bool forVehicle, bool stopped) {
    GameObject* g = GameObject::createTemplate(name);
    g->setLayer(LayerMask::nameToLayer("Trigger"));
    auto* t = g->addComponent<PlaceTrigger>();
    t->size = size;
    t->forPlayer = forPlayer;
    t->forVehicle = forVehicle;
    t->requireStopped = stopped;
    return g;
}

const ContentRegistration registration([] {
    // Walking up to a door or a garage desk.
    Resources::registerTemplate("Areas/PlayerTrigger", [] { return trigger("PlayerTrigger", {3, 3, 3}, true, false, false); });
    // Driving onto a workshop bay and stopping there.
    Resources::registerTemplate("Areas/VehicleTrigger", [] { return trigger("VehicleTrigger", {8, 5, 14}, false, true, true); });
    // Driving onto a fuel station's forecourt; walking up to a bed.
    Resources::registerTemplate("Areas/FuelTrigger", [] { return trigger("FuelTrigger", {10, 6, 16}, false, true, false); });
    Resources::registerTemplate("Areas/BedTrigger", [] { return trigger("BedTrigger", {3, 4, 4}, true, false, false); });
});

}  // namespace
