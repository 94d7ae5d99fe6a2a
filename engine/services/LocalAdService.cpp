/*
 * Imitates an ad network with timers in place of real adverts. Public advert objects work on
 * LocalAd records, which the core watches through weak handles: load starts a wait, tick ends it
 * as loaded or failed, and show puts a full-screen advert on the single screen with a countdown.
 * That screen ends when the countdown runs out, closeScreen is called or the advert is released.
 * Banners never take the screen; banners() reports them instead.
 */
#include "engine/services/LocalAdService.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"

namespace engine {

namespace {

// One advert's record. It goes from Idle through Loading to Loaded, and a full-screen advert then
// to Showing and back to Idle; a failed load also returns to Idle.
struct LocalAd {
    enum class State { Idle, Loading, Loaded, Showing, Released };
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    State state = State::Idle;
    float loadLeft = 0.0f;
    bool shown = true;  // banners show once loaded, until hidden
    AdSize size;
    AdPosition position = AdPosition::BottomRight;
    AdEvents* events = nullptr;
    // Stays null except for a rewarded video, so finish tests it before paying out.
    Event<const AdReward&>* rewarded = nullptr;
};

}  // namespace

// State shared by the service and its adverts. Adverts hold it weakly, so their load and show do
// nothing once the service is gone.
struct LocalAdService::Core {
    bool initialized = false;
    std::string appId;
    bool failLoads = false;
    Screen screen;
    std::shared_ptr<LocalAd> showing;
    std::vector<std::weak_ptr<LocalAd>> ads;
    std::shared_ptr<RewardedVideoAd> rewardedVideo;

    // A second load during the wait starts the wait afresh, and one on a Loaded advert makes it
    // unloaded until the new wait ends. A released advert is ignored without a warning.
    void startLoad(LocalAd& ad) {
        if (ad.state == LocalAd::State::Released) return;
        if (ad.state == LocalAd::State::Showing) {
            Log::warning("Advert '", ad.placement, "' is on screen and cannot load");
            return;
        }
        ad.state = LocalAd::State::Loading;
        ad.loadLeft = kLoadSeconds;
    }

    void show(const std::shared_ptr<LocalAd>& ad) {
        if (ad->state != LocalAd::State::Loaded) {
            Log::warning("Advert '", ad->placement, "' is not loaded");
            return;
        }
        if (screen.visible) {
            Log::warning("An advert is already on screen");
            return;
        }
        ad->state = LocalAd::State::Showing;
        // Hold the handle that keeps the game's advert object (and its events) alive while shown.
        showing = ad;
        // The ad argument owns the record alone, while the handle in ads owns the public object
        // and points at the same record, hence the match by address.
        for (auto& w : ads)
            if (auto h = w.lock(); h && h.get() == ad.get()) showing = std::move(h);
        // The last value makes a rewarded video skippable from the start; an interstitial becomes
        // so later, in tick.
        screen = {true, ad->kind, ad->placement, kCountdownSeconds, ad->kind == AdKind::RewardedVideo};
        ad->events->opened.invoke();
    }

    void finish(bool earned) {
        // The screen and the state are cleared before the events run, so a handler may load again
        // at once. The local handle keeps the advert object alive until closed has been sent.
        std::shared_ptr<LocalAd> ad = std::move(showing);
        screen = Screen{};
        if (!ad) return;
        if (ad->state == LocalAd::State::Showing) ad->state = LocalAd::State::Idle;  // shown once: load again
        // The reward comes before closed, so a closed handler can already know whether it was
        // earned.
        if (earned && ad->rewarded) ad->rewarded->invoke(AdReward{});
        ad->events->closed.invoke();
    }

    void tick(float dt) {
        // Strong copies are used because a handler may create an advert, which grows ads and would
        // break a loop over it, or drop the last reference to one.
        std::vector<std::shared_ptr<LocalAd>> live;
        for (auto& w : ads)
            if (auto a = w.lock()) live.push_back(std::move(a));
        std::erase_if(ads, [](const std::weak_ptr<LocalAd>& w) { return w.expired(); });
        for (auto& ad : live) {
            if (ad->state != LocalAd::State::Loading) continue;
            ad->loadLeft -= dt;
            if (ad->loadLeft > 0.0f) continue;
            // Decided when the wait ends, not when load was called, so initialize or setLoadsFail
            // during the wait still counts.
            if (!initialized || failLoads) {
                ad->state = LocalAd::State::Idle;
                ad->events->failedToLoad.invoke(initialized ? "No fill" : "Not initialized");
            } else {
                // Set before the event, so a loaded handler may call show at once; that new screen
                // then loses this frame's dt below.
                ad->state = LocalAd::State::Loaded;
                ad->events->loaded.invoke();
            }
        }
        if (screen.visible) {
            screen.secondsLeft = std::max(0.0f, screen.secondsLeft - dt);
            // Time shown is the countdown less what is left: if it were 10 seconds with 4 left, 6
            // would have passed. Rewarded videos keep the value show gave them.
            if (screen.kind != AdKind::RewardedVideo)
                screen.skippable = kCountdownSeconds - screen.secondsLeft >= kInterstitialSkipAfter;
            // Running out counts as watched to the end and pays the reward; closeScreen passes
            // false and pays nothing.
            if (screen.secondsLeft <= 0.0f) finish(true);
        }
    }
};

namespace {

class LocalRewarded final : public RewardedVideoAd {
public:
    LocalRewarded(std::weak_ptr<LocalAdService::Core> core, std::shared_ptr<LocalAd> ad)
        : core_(std::move(core)), ad_(std::move(ad)) {
        ad_->events = &events;
        ad_->rewarded = &rewarded;
    }
    void load(const AdRequest&, const std::string& placementId) override {
        if (auto c = core_.lock()) {
            ad_->placement = placementId;
            c->startLoad(*ad_);
        }
    }
    bool isLoaded() const override { return ad_->state == LocalAd::State::Loaded; }
    void show() override {
        if (auto c = core_.lock()) c->show(ad_);
    }

private:
    std::weak_ptr<LocalAdService::Core> core_;
    std::shared_ptr<LocalAd> ad_;
};

class LocalInterstitial final : public InterstitialAd {
public:
    LocalInterstitial(std::weak_ptr<LocalAdService::Core> core, std::shared_ptr<LocalAd> ad)
        : core_(std::move(core)), ad_(std::move(ad)) {
        ad_->events = &events;
    }
    ~LocalInterstitial() override { ad_->state = LocalAd::State::Released; }
    void load(const AdRequest&) override {
        if (auto c = core_.lock()) c->startLoad(*ad_);
    }
    bool isLoaded() const override { return ad_->state == LocalAd::State::Loaded; }
    void show() override {
        if (auto c = core_.lock()) c->show(ad_);
    }
    void release() override {
        // Clears the screen without finish, so neither closed nor a reward is sent. Released is
        // final: startLoad ignores the record and show refuses it.
        if (ad_->state == LocalAd::State::Showing)
            if (auto c = core_.lock()) c->showing.reset(), c->screen = {};
        ad_->state = LocalAd::State::Released;
    }

private:
    std::weak_ptr<LocalAdService::Core> core_;
    std::shared_ptr<LocalAd> ad_;
};

class LocalBanner final : public BannerAd {
public:
    LocalBanner(std::weak_ptr<LocalAdService::Core> core, std::shared_ptr<LocalAd> ad)
        : core_(std::move(core)), ad_(std::move(ad)) {
        ad_->events = &events;
    }
    ~LocalBanner() override { ad_->state = LocalAd::State::Released; }
    void load(const AdRequest&) override {
        if (auto c = core_.lock()) c->startLoad(*ad_);
    }
    // Only sets a flag, so calling it before the load ends is not lost: the banner counts as
    // visible once both loaded and shown hold.
    void show() override { ad_->shown = true; }
    void hide() override { ad_->shown = false; }
    void release() override { ad_->state = LocalAd::State::Released; }

private:
    std::weak_ptr<LocalAdService::Core> core_;
    std::shared_ptr<LocalAd> ad_;
};

// The public objects keep the ad record alive for as long as the game holds them; the record's
// event pointers point into the public object, so the core only sees records whose object lives.
template <class Public, class Impl>
std::shared_ptr<Public> make(const std::shared_ptr<LocalAdService::Core>& core, std::shared_ptr<LocalAd> ad) {
    auto obj = std::make_shared<Impl>(core, ad);
    // The core watches a handle that expires with the public object.
    std::shared_ptr<LocalAd> watched(obj, ad.get());
    // The list keeps a weak copy of a handle that shares ownership with obj, so being listed never
    // keeps an advert alive.
    core->ads.push_back(watched);
    return obj;
}

}  // namespace

LocalAdService::LocalAdService() : core_(std::make_shared<Core>()) {
    // Only the starting value comes from the preference; setLoadsFail changes the core's copy and
    // does not store it.
    core_->failLoads = Preferences::getBool("Ads.FailLoads", false);
}

LocalAdService::~LocalAdService() = default;

// Waits and countdowns advance only here; without a call each frame an advert would stay in
// Loading.
void LocalAdService::beginFrame() { core_->tick(Time::unscaledDeltaTime()); }

void LocalAdService::initialize(const std::string& applicationId) {
    core_->initialized = true;
    core_->appId = applicationId;
    Log::info("Local adverts ready for ", applicationId.empty() ? std::string("(no id)") : applicationId,
              core_->failLoads ? " (loads fail)" : "");
}

std::shared_ptr<RewardedVideoAd> LocalAdService::rewardedVideo() {
    // Made on the first request and then shared, so callers use the same events and load state.
    if (!core_->rewardedVideo) {
        auto ad = std::make_shared<LocalAd>();
        ad->kind = AdKind::RewardedVideo;
        core_->rewardedVideo = make<RewardedVideoAd, LocalRewarded>(core_, ad);
    }
    return core_->rewardedVideo;
}

std::shared_ptr<InterstitialAd> LocalAdService::createInterstitial(const std::string& placementId) {
    auto ad = std::make_shared<LocalAd>();
    ad->kind = AdKind::Interstitial;
    ad->placement = placementId;
    return make<InterstitialAd, LocalInterstitial>(core_, ad);
}

std::shared_ptr<BannerAd> LocalAdService::createBanner(const std::string& placementId, AdSize size, AdPosition position) {
    auto ad = std::make_shared<LocalAd>();
    ad->kind = AdKind::Banner;
    ad->placement = placementId;
    ad->size = size;
    ad->position = position;
    return make<BannerAd, LocalBanner>(core_, ad);
}

bool LocalAdService::initialized() const { return core_->initialized; }
const std::string& LocalAdService::applicationId() const { return core_->appId; }
void LocalAdService::setLoadsFail(bool fail) { core_->failLoads = fail; }
bool LocalAdService::loadsFail() const { return core_->failLoads; }
const LocalAdService::Screen& LocalAdService::screen() const { return core_->screen; }

std::vector<LocalAdService::Banner> LocalAdService::banners() const {
    std::vector<Banner> out;
    for (auto& w : core_->ads) {
        auto a = w.lock();
        // A released banner can still be locked while the game holds its object, hence the state
        // test.
        if (!a || a->kind != AdKind::Banner || a->state == LocalAd::State::Released) continue;
        bool loaded = a->state == LocalAd::State::Loaded;
        out.push_back({a->placement, a->size, a->position, loaded, loaded && a->shown});
    }
    return out;
}

bool LocalAdService::closeScreen() {
    if (!core_->screen.visible || !core_->screen.skippable) return false;
    core_->finish(false);
    return true;
}

void LocalAdService::clickScreen() {
    // Only sends the event; the screen stays up and its countdown goes on.
    if (core_->showing) core_->showing->events->leavingApplication.invoke();
}

}  // namespace engine
