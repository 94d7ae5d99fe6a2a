#include "vehicles/state/StateText.h"

#include "core/persistence/ObjectStateStore.h"
#include "engine/ui/Text.h"
#include "vehicles/unit/DrivableVehicle.h"

void StateText::update() {
    DrivableVehicle* vehicle = DrivableVehicle::actual;
    if (!vehicle) return;
    ObjectStateStore* store = vehicle->s.get();
    engine::Text* t = text.get();
    if (!t) return;
    std::string value = store ? store->getString(state, "") : std::string();
    // Setting the same text again would lay it out again every frame.
    if (t->text() != value) t->setText(std::move(value));
}
