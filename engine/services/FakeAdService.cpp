/*
 * Stands in for an ad network under the caller's control: calls are written to a log, and loads
 * and shows finish only when completeLoads or finishShow is called. Each ad object owns a
 * FakeAdCore, whose record is listed in a State shared with the service. The service drives the
 * ads through those records and raises events on them. The usual order is load, completeLoads,
 * show, finishShow.
 */
#include "engine/services/FakeAdService.h"

namespace engine {

// Held by shared pointer from the service and from each ad, so an ad that outlives the service
// still has a state to use.
struct FakeAdService::State {
    struct Ad {
        std::string kind;
        // Points into the ad object that owns the record, so it is valid only while that object
        // lives.
        AdEvents* events = nullptr;
        Event<const AdReward&>* rewarded = nullptr;
        bool pending = false, loaded = false, shown = false, released = false, visible = false;
    };
    // Weak, so the list does not keep records alive; completeLoads skips the expired ones.
    std::vector<std::weak_ptr<Ad>> ads;
    // At most one rewarded or interstitial ad at a time; banners never enter here.
    std::shared_ptr<Ad> showing;
    std::vector<std::string>* calls = nullptr;
};

namespace {

using Ad = FakeAdService::State::Ad;

// What the three fakes share: the record the service sees and the call log.
class FakeAdCore {
public:
    FakeAdCore(std::shared_ptr<FakeAdService::State> s, std::string kind, std::string placement, AdEvents& events,
               Event<const AdReward&>* rewarded)
        : state_(std::move(s)), ad_(std::make_shared<Ad>()), placement_(std::move(placement)) {
        ad_->kind = std::move(kind);
        ad_->events = &events;
        ad_->rewarded = rewarded;
        state_->ads.push_back(ad_);
    }
    ~FakeAdCore() {
        // Otherwise finishShow would raise events on an ad that no longer exists.
        if (state_->showing == ad_) state_->showing.reset();
    }
    // Writes lines such as "load banner top", leaving the placement out when it is empty, and
    // nothing once the service is gone.
    void record(const std::string& what) {
        if (state_->calls)
            state_->calls->push_back(what + " " + ad_->kind + (placement_.empty() ? "" : " " + placement_));
    }
    void load() {
        record("load");
        ad_->pending = true;
    }
    void show() {
        record("show");
        // The attempt is logged even when refused, so the log alone does not prove that an ad
        // opened.
        if (!ad_->loaded || state_->showing) return;
        // One load pays for one show; the next needs another load and completeLoads.
        ad_->loaded = false;
        state_->showing = ad_;
        ad_->events->opened.invoke();
    }
    void release() {
        record("release");
        ad_->released = true;
        if (state_->showing == ad_) state_->showing.reset();
    }
    void setPlacement(std::string p) { placement_ = std::move(p); }
    Ad& ad() { return *ad_; }
    const Ad& ad() const { return *ad_; }

private:
    std::shared_ptr<FakeAdService::State> state_;
    std::shared_ptr<Ad> ad_;
    std::string placement_;
};

class FakeRewarded final : public RewardedVideoAd {
public:
    explicit FakeRewarded(std::shared_ptr<FakeAdService::State> s) : core_(std::move(s), "rewarded", "", events, &rewarded) {}
    void load(const AdRequest&, const std::string& placementId) override {
        core_.setPlacement(placementId);
        core_.load();
    }
    bool isLoaded() const override { return core_.ad().loaded; }
    void show() override { core_.show(); }

private:
    FakeAdCore core_;
};

class FakeInterstitial final : public InterstitialAd {
public:
    FakeInterstitial(std::shared_ptr<FakeAdService::State> s, std::string placement)
        : core_(std::move(s), "interstitial", std::move(placement), events, nullptr) {}
    void load(const AdRequest&) override { core_.load(); }
    bool isLoaded() const override { return core_.ad().loaded; }
    void show() override { core_.show(); }
    void release() override { core_.release(); }

private:
    FakeAdCore core_;
};

class FakeBanner final : public BannerAd {
public:
    FakeBanner(std::shared_ptr<FakeAdService::State> s, std::string placement)
        : core_(std::move(s), "banner", std::move(placement), events, nullptr) {}
    void load(const AdRequest&) override { core_.load(); }
    // Only sets a flag, so a banner can be shown before it has loaded and beside a showing ad.
    void show() override {
        core_.record("show");
        core_.ad().visible = true;
    }
    void hide() override {
        core_.record("hide");
        core_.ad().visible = false;
    }
    void release() override { core_.release(); }

private:
    FakeAdCore core_;
};

}  // namespace

FakeAdService::FakeAdService() : state_(std::make_shared<State>()) { state_->calls = &calls; }
// Ads may outlive the service and its calls list; clearing the pointer stops them from writing to
// it.
FakeAdService::~FakeAdService() { state_->calls = nullptr; }

void FakeAdService::initialize(const std::string& id) {
    applicationId = id;
    calls.push_back("initialize " + id);
}

std::shared_ptr<RewardedVideoAd> FakeAdService::rewardedVideo() {
    if (!rewarded_) rewarded_ = std::make_shared<FakeRewarded>(state_);
    return rewarded_;
}

std::shared_ptr<InterstitialAd> FakeAdService::createInterstitial(const std::string& placementId) {
    return std::make_shared<FakeInterstitial>(state_, placementId);
}

std::shared_ptr<BannerAd> FakeAdService::createBanner(const std::string& placementId, AdSize, AdPosition) {
    return std::make_shared<FakeBanner>(state_, placementId);
}

void FakeAdService::completeLoads(bool success) {
    // Collected before any event is raised, because a handler may create an ad and so change the
    // list being walked.
    std::vector<std::shared_ptr<Ad>> live;
    for (auto& w : state_->ads)
        if (auto a = w.lock(); a && a->pending && !a->released) live.push_back(a);
    for (auto& a : live) {
        // Cleared before the event, so a handler that calls load again on this ad leaves it
        // pending for the next completeLoads.
        a->pending = false;
        a->loaded = success;
        if (success) a->events->loaded.invoke();
        else a->events->failedToLoad.invoke("No fill");
    }
}

void FakeAdService::finishShow(bool rewarded) {
    // Moving it out leaves nothing showing before the handlers run, so one of them can show the
    // next loaded ad.
    auto a = std::move(state_->showing);
    if (!a) return;
    // Interstitials have no reward event, so the flag has no effect on them. The reward comes
    // before the closing.
    if (rewarded && a->rewarded) a->rewarded->invoke(AdReward{});
    a->events->closed.invoke();
}

void FakeAdService::leaveApplication() {
    if (state_->showing) state_->showing->events->leavingApplication.invoke();
}

bool FakeAdService::showing() const { return state_->showing != nullptr; }

}  // namespace engine
