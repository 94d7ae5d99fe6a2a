#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class BannerAd;
class InterstitialAd;
class RewardedVideoAd;
}  // namespace engine

// The game's adverts: rewarded videos the player chooses to watch for a benefit, interstitials shown
// at natural breaks after a short countdown, and a banner while a screen allows it. Loads run one at
// a time in the background and are retried 20 seconds after a failure; game time is frozen while a
// full-screen advert is on screen. A load that never answers counts as failed after `loadTimeout`,
// and an advert that does not open within `showTimeout` of being shown gives the time lock back
// (a rewarded video then reports no reward). Timers use unscaled time. Frame thread only.
class AdsManager : public engine::Cloneable<AdsManager>, public engine::SingleInstance<AdsManager> {
public:
    const char* typeName() const override { return "AdsManager"; }

    static inline int reloadInterval = 20;

    // Ad-network account settings, handed to the client as they are.
    std::string applicationId;
    std::string rewardedPlacement;
    std::string interstitialPlacement;
    std::string bannerPlacement;
    std::vector<std::string> testDevices;
    // Seconds of real time.
    float loadTimeout = 60.0f;
    float showTimeout = 5.0f;

    std::shared_ptr<engine::RewardedVideoAd> rewardedVideo;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<engine::BannerAd> banner;
    std::function<void(bool)> pendingCallback;
    bool rewardEarned = false;
    bool rewardedLoading = false, interstitialLoading = false, bannerLoading = false;
    float rewardedTimer = 20.0f, interstitialTimer = 20.0f, bannerTimer = 20.0f;
    bool rewardedNeedsLoad = true, interstitialNeedsLoad = true, bannerNeedsLoad = true;
    bool bannerAllowed = false;
    bool bannerShown = true;

    // Reads the account settings from a data record (see Career/Ads.json); a missing or invalid
    // record is logged and leaves them as they are.
    bool configure(std::string_view resourcePath);

    // The callback gets true when the reward was earned, false when no video could be shown; a video
    // closed early calls nothing.
    void showRewardedVideo(std::function<void(bool)> callback, const std::string& placement);
    bool isRewardedVideoReady() const;
    void requestInterstitial();
    void showInterstitialNow();
    void enableBanner() { bannerAllowed = true; }
    void disableBanner() { bannerAllowed = false; }
    // Whether the manager holds a time lock now.
    bool holdsTimeLock() const { return lockHeld_; }

    // Handlers of the client's events.
    void onVideoRewarded();
    void onRewardedLoaded();
    void onRewardedFailed();
    void onRewardedClosed();
    void onInterstitialLoaded();
    void onInterstitialFailed();
    void onInterstitialClosed();
    void onBannerLoaded();
    void onBannerFailed();
    void onBannerClosed();
    void onLeavingApplication() {}

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    enum class Kind { None, Rewarded, Interstitial, Banner };
    void loadRewardedVideo();
    void loadInterstitial();
    void loadBanner();
    void runLoader();
    void lock();
    void unlock();
    void watchOpening(Kind kind);
    bool loadingOf(Kind kind) const;
    void failLoad(Kind kind);

    Kind waitingFor_ = Kind::None;
    float waitedSeconds_ = 0.0f;
    int loaderStep_ = 0;
    bool lockHeld_ = false;
    // The full-screen advert shown last and whether it opened.
    Kind opening_ = Kind::None;
    bool opened_ = false;
    float openingSeconds_ = 0.0f;
    std::shared_ptr<engine::InterstitialAd> shownInterstitial_;
    // Events of adverts that outlive the manager must not reach it.
    std::shared_ptr<AdsManager*> alive_;
};
