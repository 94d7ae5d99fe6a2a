#pragma once
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "career/Roulette.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/AnimationCurve.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// Shows a reward the player received, one at a time through the shared action queue: a second
// reward waits until the first popup is closed.
class RewardPopup : public engine::Cloneable<RewardPopup>, public engine::SingleInstance<RewardPopup> {
public:
    const char* typeName() const override { return "RewardPopup"; }

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Text> labelText;

    void showReward(const RewardInfo& reward, std::function<void()> onHide);
    // The close button.
    void hide();
    bool isShown() const;

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }

private:
    std::function<void()> onHide_;
};

// The roulette: a rewarded video spins a strip of reward tiles drawn from the slots by weight; it
// slows along `speedOverTime` and the tile nearest the centre when it stops is granted. Spins run
// in unscaled time. Frame thread only.
class RouletteScreen : public engine::Cloneable<RouletteScreen>, public engine::SingleInstance<RouletteScreen> {
public:
    const char* typeName() const override { return "RouletteScreen"; }
    static constexpr const char* templatePath = "UI/Roulette";

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::GameObject> infoView;
    engine::Ref<engine::GameObject> spinView;
    std::vector<RouletteInfo> infos;
    std::array<engine::Color, 3> rarityColors{engine::Color(0.8f, 0.8f, 0.82f, 1), engine::Color(0.3f, 0.75f, 0.35f, 1),
                                              engine::Color(0.75f, 0.35f, 0.9f, 1)};
    // The slot rows of the information list and the strip's tiles (each an image with a text).
    engine::Ref<engine::GameObject> infoItemsView;
    engine::Ref<engine::GameObject> infoBaseItem;
    engine::Ref<engine::GameObject> spinItemsView;
    engine::Ref<engine::GameObject> spinBaseItem;
    float duration = 5.0f;
    float speedFactor = 1000.0f;
    float speedVar = 0.1f;
    engine::AnimationCurve speedOverTime = engine::AnimationCurve::easeInOut(0.0f, 1.0f, 1.0f, 0.0f);

    // Reads the slots from a data record (Career/Roulette); a bad record is logged and keeps them.
    bool configure(std::string_view resourcePath);
    void open();
    void hide();
    bool isOpen() const;
    bool isSpinning() const { return spinning_; }
    // The spin button.
    void spin();
    void onSpinVideoResult(bool earned);
    void startSpin();
    void onPopupHidden();

    void awake() override { claimInstance(); }
    void start() override;
    void update() override;
    void onDestroy() override { releaseInstance(); }

private:
    void buildInfoList();
    void showTiles();
    RouletteStrip strip_;
    std::vector<engine::Ref<engine::GameObject>> tiles_;
    bool spinning_ = false;
    bool rescaled_ = false;
    bool listBuilt_ = false;
    float elapsed_ = 0.0f;
    float peak_ = 0.0f;
};
