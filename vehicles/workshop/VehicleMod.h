#pragma once
#include <cstdint>
#include <string>

#include "vehicles/workshop/ModBase.h"

// The workshop section a mod is shown in.
enum class ModSectionKind : std::int32_t { None = 0, Paint = 1, Object = 2, Suspension = 3 };

// One kind of choice on a vehicle part (paint, an object variant, a height, decals). It keeps a copy
// of the data it was last loaded from or saved to, so the workshop can price and revert unpaid
// changes. Subclasses fill writeData / readData / apply.
class VehicleMod : public ModBase {
public:
    // Translation key naming the mod; may be empty.
    std::string showName;
    // The mod's key within its vehicle part (configuration texts address mods by it).
    std::string id;
    ModSectionKind icon = ModSectionKind::None;

    // Every mod starts from its defaults.
    void awake() override { load(ModData{}); }
    void load(const ModData& data) override;
    void save(ModData& data) override;
    void revertToSaved() { readData(savedData_); }
    const ModData& savedData() const { return savedData_; }

    virtual ModSectionKind defaultSection() const { return ModSectionKind::None; }
    virtual void writeData(ModData& /*data*/) {}
    virtual void readData(const ModData& /*data*/) {}
    virtual void apply() {}

private:
    ModData savedData_;
};
