#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/services/AdService.h"

namespace engine {

// Adverts without a network: loads finish after a short wait (or fail while the switch is on, or
// before initialize), and showing one opens an in-game advert screen that counts down in real time.
// A rewarded video reports rewarded and then closed at the end of its countdown; closing it early
// forfeits the reward. The screen's state is here for the UI to draw; it works headless.
// The switch starts from the preference "Ads.FailLoads".
class LocalAdService final : public EngineSystem, public AdService {
public:
    static constexpr float kLoadSeconds = 0.5f;
    static constexpr float kCountdownSeconds = 5.0f;
    static constexpr float kInterstitialSkipAfter = 2.0f;

    struct Screen {
        bool visible = false;
        AdKind kind = AdKind::Interstitial;
        std::string placement;
        float secondsLeft = 0.0f;
        bool skippable = false;
    };
    struct Banner {
        std::string placement;
        AdSize size;
        AdPosition position = AdPosition::BottomRight;
        bool loaded = false;
        bool visible = false;
    };

    LocalAdService();
    ~LocalAdService() override;
    void beginFrame() override;

    void initialize(const std::string& applicationId) override;
    std::shared_ptr<RewardedVideoAd> rewardedVideo() override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& placementId) override;
    std::shared_ptr<BannerAd> createBanner(const std::string& placementId, AdSize size, AdPosition position) override;

    bool initialized() const;
    const std::string& applicationId() const;
    void setLoadsFail(bool fail);
    bool loadsFail() const;

    const Screen& screen() const;
    std::vector<Banner> banners() const;
    // The player closes the advert screen (only while skippable).
    bool closeScreen();
    // The player taps the advert: it reports leaving the application (nothing is opened).
    void clickScreen();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace engine
