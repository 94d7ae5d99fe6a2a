#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The garage's panel: its level, the places taken now and after the next upgrade, the upgrade's
// price and minutes with a button to start it, the minutes left of a running upgrade and a rewarded
// video ("UpgradeGarage") that takes `watchVideoTimeReduction` minutes off. It refreshes when the
// level or the whole minutes left change. Frame thread only.
class GarageUpgradePanel : public engine::Cloneable<GarageUpgradePanel>, public engine::SingleInstance<GarageUpgradePanel> {
public:
    const char* typeName() const override { return "GarageUpgradePanel"; }
    static constexpr const char* templatePath = "UI/GarageUpgradePanel";

    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> vehiclesText;
    engine::Ref<engine::Text> upgradingText;
    engine::Ref<engine::Text> upgradeButtonText;
    engine::Ref<engine::Text> lessTimeButtonText;
    engine::Ref<engine::GameObject> upgradeButton;
    engine::Ref<engine::GameObject> lessTimeButton;

    void show();
    void hide();
    bool isShown() const;
    void refresh();

    // Buttons.
    void upgrade();
    void watchVideo();
    void showUpgradeVideo();
    void onUpgradeVideoResult(bool earned);

    void awake() override { claimInstance(); }
    void onEnable() override { lastLevel_ = -2; }
    void update() override;
    void onDestroy() override { releaseInstance(); }

private:
    int lastLevel_ = -2;
    int lastMinutes_ = 0;
};
