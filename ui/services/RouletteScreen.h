#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "career/Roulette.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/AnimationCurve.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

// One reward drawn small: an item or a vehicle as its picture with its count, or money, gems and
// experience as their icon with the amount. The view that does not apply is hidden.
class RewardItemView : public engine::Cloneable<RewardItemView> {
public:
    const char* typeName() const override { return "RewardItemView"; }

    engine::Ref<engine::GameObject> itemView;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Text> itemCountText;
    engine::Ref<engine::GameObject> valueView;
    engine::Ref<engine::Image> valueImage;
    engine::Ref<engine::Text> valueCountText;

    void setReward(const RewardInfo& reward);
    // The sprite of an icon path (a registered "Icons/..." resource); null for none.
    static std::shared_ptr<engine::Sprite> iconSprite(const std::string& path);
};

// A slot of the roulette's information list: its rarity colour, its reward and its rarity's name.
class RouletteSlotView : public engine::Cloneable<RouletteSlotView> {
public:
    const char* typeName() const override { return "RouletteSlotView"; }

    engine::Ref<engine::Image> background;
    engine::Ref<RewardItemView> rewardView;
    engine::Ref<engine::Text> chanceText;

    void setInfo(RouletteInfo& info);
};

// A tile of the spinning strip. Its object's animator takes "Distance" (from the strip's centre, 0 to
// 1) and "Selected" (the tile nearest the centre).
class RouletteRewardTile : public engine::Cloneable<RouletteRewardTile> {
public:
    const char* typeName() const override { return "RouletteRewardTile"; }

    engine::Ref<engine::Image> background;
    engine::Ref<RewardItemView> rewardView;
    RouletteInfo* info = nullptr;

    void setInfo(RouletteInfo& slot);
    engine::Animator* animator() const;
};

// Shows a reward the player received, one at a time through the shared action queue: a second
// reward waits until the first popup is closed.
class RewardPopup : public engine::Cloneable<RewardPopup>, public engine::SingleInstance<RewardPopup> {
public:
    const char* typeName() const override { return "RewardPopup"; }

    engine::Ref<engine::GameObject> screen;
    engine::Ref<RewardItemView> rewardView;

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
    // The slot rows of the information list and the strip's tiles, copied from their templates.
    engine::Ref<engine::GameObject> infoItemsView;
    engine::Ref<RouletteSlotView> infoBaseItem;
    engine::Ref<engine::GameObject> spinItemsView;
    engine::Ref<RouletteRewardTile> spinBaseItem;
    // The pointer over the strip: its state "Anim" restarts whenever another tile is selected.
    engine::Ref<engine::Animator> pointerAnim;
    static constexpr const char* tickSound = "RouleteSound";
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
    void showTiles(bool selectionChanged);
    RouletteStrip strip_;
    std::vector<engine::Ref<RouletteRewardTile>> tiles_;
    std::vector<int> shownSlots_;
    bool spinning_ = false;
    bool rescaled_ = false;
    bool listBuilt_ = false;
    float elapsed_ = 0.0f;
    float peak_ = 0.0f;
};
