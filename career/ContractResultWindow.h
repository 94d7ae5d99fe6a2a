#pragma once
#include <memory>
#include <string>

#include "career/Contract.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Color.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The window that tells how an ended contract went: its number, the share delivered, the fine, the
// earnings, the experience and the total, with two rewarded-video bonuses for a completed one (more
// money, more experience). Closing it pays the contract, once: the contract manager keeps the result
// until then. Frame thread only.
class ContractResultWindow : public engine::Cloneable<ContractResultWindow>,
                             public engine::SingleInstance<ContractResultWindow> {
public:
    const char* typeName() const override { return "ContractResultWindow"; }
    // The built-in template of this window.
    static constexpr const char* templatePath = "UI/ContractResult";

    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::Text> nameText, deliveredText, earnText, xpText;
    engine::Ref<engine::GameObject> videoAdView;
    engine::Ref<engine::GameObject> videoAdBonusEarnButton, videoAdBonusXPButton;
    engine::Ref<engine::Text> videoAdBonusEarnText, videoAdBonusXPText;
    engine::Ref<engine::Text> fineText, totalText, statusText;
    engine::Color completeColor{0.3f, 0.9f, 0.35f, 1.0f};
    engine::Color giveUpColor{0.95f, 0.63f, 0.12f, 1.0f};
    engine::Color expiredColor{0.95f, 0.3f, 0.25f, 1.0f};

    void showResult(const std::shared_ptr<Contract>& contract, ContractStatus status);
    bool isShown() const;
    const std::shared_ptr<Contract>& contract() const { return contract_; }

    // UI handlers.
    void watchAdBonusEarn();
    void watchAdBonusXP();
    // Closes the window and pays the contract (nothing when none is shown).
    void hide();

    // The bonus amounts a video adds.
    std::int32_t earnBonus() const;
    std::int32_t xpBonusAmount() const;

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void refresh();
    // The question, the video and, on its reward, the money (or the experience) bonus.
    void offerBonus(const std::string& question, const char* placement, bool money);
    std::shared_ptr<Contract> contract_;
    float shownEarnings_ = -1.0f;
    std::int32_t shownXp_ = -1;
};
