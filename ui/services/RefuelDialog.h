#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine
class FuelStation;

// The dialog a fuel station opens: the driven vehicle stops, a slider runs from its fuel to a full
// tank with the price of the chosen litres, and the player pays or watches a video ("FillTank") for
// a full tank. Frame thread only.
class RefuelDialog : public engine::Cloneable<RefuelDialog>, public engine::SingleInstance<RefuelDialog> {
public:
    const char* typeName() const override { return "RefuelDialog"; }
    static constexpr const char* templatePath = "UI/RefuelDialog";

    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::Slider> fuelSlider;
    engine::Ref<engine::Text> priceText;
    engine::Ref<FuelStation> station;

    void openRefuel(FuelStation* at);
    bool isOpen() const;
    // What the chosen litres cost at the station.
    int refuelPrice() const;
    // Whole money for `litres` at `pricePerLitre`, rounded up; a product that is whole in decimal
    // (1.1 x 10) is not charged one more for the float's rounding, and nothing is never below 0.
    static int priceFor(float pricePerLitre, float litres);

    // Buttons.
    void confirm();
    void watchAd();
    void hide();
    void requestFillAd();
    void onFillAdResult(bool earned);

    void awake() override { claimInstance(); }
    void update() override;
    void onDestroy() override { releaseInstance(); }
};
