#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdService.h"

namespace engine {

// An ad network for tests: loads and shows complete only when the test says so, and every call is
// recorded ("load rewarded FillTank", "show interstitial", ...).
class FakeAdService final : public AdService {
public:
    FakeAdService();
    ~FakeAdService() override;

    void initialize(const std::string& applicationId) override;
    std::shared_ptr<RewardedVideoAd> rewardedVideo() override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& placementId) override;
    std::shared_ptr<BannerAd> createBanner(const std::string& placementId, AdSize size, AdPosition position) override;

    // Finishes every pending load, as loaded or failed.
    void completeLoads(bool success = true);
    // Ends the advert on screen: rewarded (videos) and closed, or closed only.
    void finishShow(bool rewarded = true);
    void leaveApplication();

    std::vector<std::string> calls;
    std::string applicationId;
    bool showing() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<RewardedVideoAd> rewarded_;
};

}  // namespace engine
