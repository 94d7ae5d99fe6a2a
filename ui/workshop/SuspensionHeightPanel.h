#pragma once
#include "engine/core/Ref.h"
#include "vehicles/workshop/ModRevertButton.h"
#include "vehicles/workshop/VehicleMod.h"

namespace engine {
class Button;
class Slider;
}  // namespace engine
class HeightMod;

// The suspension panel: a slider over the height mod's range.
class SuspensionHeightPanel : public engine::Cloneable<SuspensionHeightPanel, ModRevertButton> {
public:
    const char* typeName() const override { return "SuspensionHeightPanel"; }

    engine::Ref<engine::Slider> heightSlider;
    engine::Ref<engine::Button> revertButton;

    void bind(VehicleMod* mod) override;
    void refreshFromMod() override { load(); }
    // Slider range and value from the mod.
    void load();
    // The slider moved: the mod takes its value.
    void update(float value);

    void awake() override;

private:
    HeightMod* heightMod() const;
};
