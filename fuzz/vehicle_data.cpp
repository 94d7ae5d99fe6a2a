// A vehicle's data block (its mods' records and its state store), as the profile keeps it under
// "<prefix>_data" and the unit reads it back.
#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/MemoryStream.h"
#include "fuzz/support/FuzzWorld.h"
#include "vehicles/unit/VehicleUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::nextInput();
    static VehicleUnit* unit = [] {
        engine::GameObject* g = fuzz::world().create("Unit");
        g->addComponent<ObjectStateStore>();
        return g->addComponent<VehicleUnit>();
    }();
    unit->getComponent<ObjectStateStore>()->clearAll();
    auto m = engine::MemoryStream::readOnly(fuzz::bytes(data, size));
    engine::BinaryReader r(m);
    unit->load(r);
    return 0;
}
