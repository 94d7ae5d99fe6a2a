#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

struct AdRequest {
    std::vector<std::string> testDevices;
};

struct AdReward {
    std::string type = "reward";
    double amount = 1.0;
};

enum class AdKind { RewardedVideo, Interstitial, Banner };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize banner() { return {320, 50}; }
};

// What every advert reports. Raised on the frame thread.
struct AdEvents {
    Event<> loaded;
    Event<const std::string&> failedToLoad;  // the reason
    Event<> opened;
    Event<> closed;
    Event<> leavingApplication;
};

class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void load(const AdRequest& request, const std::string& placementId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    AdEvents events;
    Event<const AdReward&> rewarded;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    // Frees it; a released interstitial does nothing more.
    virtual void release() = 0;
    AdEvents events;
};

class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void release() = 0;
    AdEvents events;
};

// The ad network as the game sees it: one rewarded-video object, interstitials and banners made per
// placement. Every event is raised on the frame thread, never inside the call that caused it.
class AdService {
public:
    virtual ~AdService() = default;
    virtual void initialize(const std::string& applicationId) = 0;
    virtual std::shared_ptr<RewardedVideoAd> rewardedVideo() = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& placementId) = 0;
    virtual std::shared_ptr<BannerAd> createBanner(const std::string& placementId, AdSize size, AdPosition position) = 0;

    // The service of the running engine: the one set with setInstance, else the local one.
    static AdService& instance();
    static void setInstance(std::shared_ptr<AdService> service);
};

}  // namespace engine
