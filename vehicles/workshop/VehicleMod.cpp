/*
 * Loading and saving both leave savedData_ equal to the dictionary just exchanged, and that copy
 * is what revertToSaved() reads back.
 */
#include "vehicles/workshop/VehicleMod.h"

#include "engine/core/GameObject.h"
#include "vehicles/workshop/ModPoint.h"

const char* modSectionKindName(ModSectionKind kind) {
    switch (kind) {
        case ModSectionKind::Paint: return "Paint";
        case ModSectionKind::Object: return "Object";
        case ModSectionKind::Suspension: return "Suspension";
        case ModSectionKind::None: break;
    }
    return "None";
}

void VehicleMod::load(const ModData& data) {
    // Set before readData, so an awake() that comes later leaves the loaded choice alone.
    loaded_ = true;
    savedData_ = data;
    readData(data);
}

void VehicleMod::save(ModData& data) {
    writeData(data);
    savedData_ = data;
}

ModPoint* VehicleMod::modPoint() const { return getComponent<ModPoint>(); }
