#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vehicles/workshop/ModBase.h"

// The workshop section a mod is shown in.
enum class ModSectionKind : std::int32_t { None = 0, Paint = 1, Object = 2, Suspension = 3 };

// The value name of a section kind ("Paint"), as the section button resources are named.
const char* modSectionKindName(ModSectionKind kind);

class ModPoint;
struct ModPriceLine;

// One kind of choice on a vehicle part (paint, an object variant, a height, decals). It keeps a copy
// of the data it was last loaded from or saved to, so the workshop can price and revert unpaid
// changes. Subclasses fill writeData / readData / addPriceLines / apply.
class VehicleMod : public ModBase {
public:
    // Translation key naming the mod; may be empty.
    std::string showName;
    // The mod's key within its vehicle part (configuration texts address mods by it).
    std::string id;
    ModSectionKind icon = ModSectionKind::None;

    VehicleMod() = default;
    // A copy (a vehicle instantiated from another) wakes with its defaults, like a new mod.
    VehicleMod(const VehicleMod& other)
        : ModBase(other), showName(other.showName), id(other.id), icon(other.icon), savedData_(other.savedData_) {}

    // Every mod starts from its defaults, unless its part was loaded before it first woke (a part
    // that stays inactive until it is shown wakes only then).
    void awake() override {
        if (!loaded_) load(ModData{});
    }
    void load(const ModData& data) override;
    void save(ModData& data) override;
    void revertToSaved() { readData(savedData_); }
    const ModData& savedData() const { return savedData_; }

    // The mod point on the same object, or null.
    ModPoint* modPoint() const;
    // `icon` unless None, else the kind's own section.
    ModSectionKind sectionKind() const { return icon != ModSectionKind::None ? icon : defaultSection(); }

    virtual ModSectionKind defaultSection() const { return ModSectionKind::None; }
    // The current choice into the dictionary.
    virtual void writeData(ModData& /*data*/) {}
    // One line per change since the last load or save.
    virtual void addPriceLines(std::vector<ModPriceLine>& /*lines*/) {}
    // The choice from the dictionary, with a default for each missing key.
    virtual void readData(const ModData& /*data*/) {}
    // Makes the vehicle show the current choice.
    virtual void apply() {}

private:
    ModData savedData_;
    bool loaded_ = false;
};
