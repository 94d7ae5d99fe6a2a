#pragma once
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "vehicles/workshop/VehicleMod.h"

namespace engine {
class Transform;
}

// The suspension height of the wheels below it, as a share of their travel.
class HeightMod : public engine::Cloneable<HeightMod, VehicleMod> {
public:
    // Price of a height change.
    std::int32_t value = 1000;
    // Smallest and largest height the height panel offers.
    engine::Vector2 heightRange{0.5f, 1.5f};
    // Read by the stretch chain that bends linked parts with the height.
    float stretchFactor = 1.0f;
    // Turned to follow the suspension, or none.
    engine::Ref<engine::Transform> stretchAnchor;
    // The chosen suspension factor.
    float height = 1.0f;

    const char* typeName() const override { return "HeightMod"; }

    ModSectionKind defaultSection() const override { return ModSectionKind::Suspension; }
    void writeData(ModData& data) override;
    void readData(const ModData& data) override;
    void addPriceLines(std::vector<ModPriceLine>& lines) override;
    void apply() override;
};
