#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "ui/map/MapScreen.h"

class GarageArea;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The map's panel of a garage: besides the place's name, fast travel and the GPS, the garage's
// level, the places taken now and after the next upgrade, the upgrade's price and minutes with a
// button to start it, the minutes left of a running upgrade and a rewarded video ("UpgradeGarage")
// that takes `watchVideoTimeReduction` minutes off. It refreshes when bound, when enabled and when
// the level or the whole minutes left change. Frame thread only.
class GarageUpgradePanel : public engine::Cloneable<GarageUpgradePanel, MapLocationPanel> {
public:
    const char* typeName() const override { return "GarageUpgradePanel"; }

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> vehiclesText;
    engine::Ref<engine::Text> upgradingText;
    engine::Ref<engine::Text> upgradeButtonText;
    engine::Ref<engine::Text> lessTimeButtonText;
    engine::Ref<engine::GameObject> upgradeButton;
    engine::Ref<engine::GameObject> lessTimeButton;

    void showPlace(MapPoint* point) override;
    GarageArea* garage() const;
    void refresh();

    // Buttons.
    void upgrade();
    void watchVideo();
    void showUpgradeVideo();
    void onUpgradeVideoResult(bool earned);

    void onEnable() override { lastLevel_ = -2; }
    void update() override;

private:
    int lastLevel_ = -2;
    int lastMinutes_ = 0;
};
