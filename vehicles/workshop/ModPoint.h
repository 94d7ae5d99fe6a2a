#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "vehicles/unit/ModData.h"

class VehicleMod;
class ModPointButtons;
struct ModPriceLine;

// Which world button a mod point shows.
enum class ModPointType : std::int32_t {
    None = 0, Body = 1, Wheel = 2, Others = 3, Suspension = 4, Chassi = 5, Exhaust = 6, Lantern = 7, Window = 8
};
// The value name of a point type ("Wheel"), as the world button resources are named.
const char* modPointTypeName(ModPointType type);

// A place on a vehicle model that the player taps in the workshop; the mods on the same object are
// its sections, in component order.
class ModPoint : public engine::Cloneable<ModPoint> {
public:
    ModPointType type = ModPointType::None;
    // Translation key of the point's name (first part of price-line labels).
    std::string showName;
    // A boolean of the vehicle's state store that is true while the point is selected; empty for none.
    std::string selectState;
    // Selecting the point moves the focus camera to it.
    bool view = false;
    float raycastTolerance = 1.0f;
    engine::Vector3 viewOffset{1, 1, 1};

    const char* typeName() const override { return "ModPoint"; }
    void start() override;

    std::vector<VehicleMod*> mods() const;
    // The press handler of the point's world button.
    void select(ModPointButtons* buttons);
    void focusCamera(const ModPointButtons* buttons);
    void deselect();
    void revertAll();
    // Each mod's current choice by id (held in memory: the workshop's clipboard).
    std::map<std::string, ModData> copyData() const;
    // Mods whose id is in the map take that choice (an unpaid change).
    void pasteData(const std::map<std::string, ModData>& data);
    void addPriceLines(std::vector<ModPriceLine>& lines) const;

private:
    void setSelectState(bool on);
};

// The world button of a mod point, on a direct child of the point.
class ModPointButtons : public engine::Cloneable<ModPointButtons> {
public:
    float raycastTolerance = 1.0f;
    // Camera offset along the point's right, up and forward axes.
    engine::Vector3 viewOffset{1, 1, 1};
    engine::Ref<ModPoint> point;
    // The instantiated button, or null when the point shows none.
    engine::Ref<engine::GameObject> button;

    const char* typeName() const override { return "ModPointButtons"; }
    void start() override;
};
