#include "vehicles/workshop/VehicleMod.h"

void VehicleMod::load(const ModData& data) {
    savedData_ = data;
    readData(data);
}

void VehicleMod::save(ModData& data) {
    writeData(data);
    savedData_ = data;
}
