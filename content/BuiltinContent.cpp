#include "content/BuiltinContent.h"

#include "content/vehicles/GroundSurfaces.h"
#include "content/vehicles/VehicleSounds.h"
#include "content/vehicles/VehicleTemplates.h"
#include "engine/resources/Resources.h"

void registerBuiltinContent() {
    // The registry outlives runtimes (and tests may clear it), so ask it rather than a flag.
    if (engine::Resources::isRegistered(VehicleSounds::crash)) return;
    VehicleSounds::registerSounds();
    GroundSurfaces::registerSurfaces();
    VehicleTemplates::registerTemplates();
}
