/*
 * Loads rewarded, interstitial and banner adverts one after another, and holds a game time lock
 * while a rewarded or interstitial advert is being shown. The advert service answers through
 * handlers that mostly set flags; update() acts on these each frame, paying out rewards, giving up
 * on adverts that don't open, matching the banner to its wanted state and running the loader.
 * awake() has to come before any load, because the handlers capture the alive_ token it makes.
 */
#include "career/AdsManager.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "career/AdsHost.h"
#include "career/SettingsRecord.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/tutorial/TutorialHost.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"

using engine::Log;

namespace {

// Without a tutorial host the tutorial counts as finished, so adverts are not held back.
bool tutorialFinished() {
    TutorialHost* t = TutorialHost::instance();
    return !t || t->isFinished();
}

bool developer() { return host<AppHost>().developerMode(); }

}  // namespace

bool AdsManager::configure(std::string_view resourcePath) {
    // The settings are read into copies and taken over only when the whole read succeeds, so a
    // failed read leaves the current values untouched.
    std::string app = applicationId, rewarded = rewardedPlacement, inter = interstitialPlacement, ban = bannerPlacement;
    std::vector<std::string> devices = testDevices;
    float load = loadTimeout, show = showTimeout;
    bool ok = readSettingsRecord(resourcePath, "advert settings", [&](const nlohmann::json& j) {
        // The application id is required: at() throws if the key is missing. The other keys fall
        // back to the value already set.
        app = j.at("applicationId").get<std::string>();
        rewarded = j.value("rewardedPlacement", rewarded);
        inter = j.value("interstitialPlacement", inter);
        ban = j.value("bannerPlacement", ban);
        devices = j.value("testDevices", devices);
        load = j.value("loadTimeout", load);
        show = j.value("showTimeout", show);
    });
    if (!ok) return false;
    applicationId = app;
    rewardedPlacement = rewarded;
    interstitialPlacement = inter;
    bannerPlacement = ban;
    testDevices = devices;
    loadTimeout = load;
    showTimeout = show;
    return true;
}

void AdsManager::awake() {
    claimInstance();
    // The token is a shared pointer to a pointer to this manager. Handlers hold a copy of it, so
    // it outlives the manager and can tell them that it is gone.
    alive_ = std::make_shared<AdsManager*>(this);
}

void AdsManager::onDestroy() {
    // Clearing the pointer first turns late advert events into no-ops. The time lock is then given
    // back, or game time would stay frozen with no owner left to release it.
    if (alive_) *alive_ = nullptr;
    unlock();
    releaseInstance();
}

void AdsManager::start() {
    Log::info("Starting Ads");
    engine::AdService::instance().initialize(applicationId);
}

void AdsManager::lock() {
    // The flag keeps lock and unlock paired however often they are called. A rewarded advert can
    // reach unlock() twice, once for the reward and once for closing.
    if (lockHeld_) return;
    lockHeld_ = true;
    host<AdsHost>().addTimeLock(this);
}

void AdsManager::unlock() {
    if (!lockHeld_) return;
    lockHeld_ = false;
    host<AdsHost>().removeTimeLock(this);
}

void AdsManager::update() {
    // Unscaled time is needed because an advert on screen freezes game time; with scaled time the
    // show timeout might never run out.
    const float dt = engine::Time::unscaledDeltaTime();
    if (interstitialNeedsLoad) interstitialTimer += dt;
    if (rewardedNeedsLoad) rewardedTimer += dt;
    if (bannerNeedsLoad) bannerTimer += dt;

    if (rewardEarned) {
        // The reward is paid here, not inside the advert's event. The callback is moved out and
        // cleared before it is called, so it may itself ask for another advert without its new
        // callback being wiped.
        std::function<void(bool)> cb = std::move(pendingCallback);
        pendingCallback = nullptr;
        rewardEarned = false;
        if (cb) cb(true);
    }

    // An advert that was shown but never opened gives the frozen game back.
    if (opening_ != Kind::None && !opened_) {
        openingSeconds_ += dt;
        if (openingSeconds_ > showTimeout) {
            Log::warning("The advert did not open; game time runs again");
            Kind kind = opening_;
            opening_ = Kind::None;
            unlock();
            if (kind == Kind::Rewarded) {
                rewardedNeedsLoad = true;
                // The timer is set to the full interval, and the loader asks for more than that,
                // so the next frame's delta makes a new load due at once.
                rewardedTimer = static_cast<float>(reloadInterval);
                std::function<void(bool)> cb = std::move(pendingCallback);
                pendingCallback = nullptr;
                if (cb) cb(false);
            } else {
                // The interstitial's timer is not pushed forward as the rewarded one is, so its
                // next load waits for the reload interval to pass.
                interstitialNeedsLoad = true;
                host<AdsHost>().hideCountdown();
                if (shownInterstitial_) shownInterstitial_->release();
                shownInterstitial_.reset();
            }
        }
    }

    const bool wanted = bannerAllowed && tutorialFinished();
    // The banner is touched only when the wanted state differs from the current one, and not while
    // it is loading.
    if (banner && wanted != bannerShown && !bannerLoading) {
        if (wanted) banner->show();
        else banner->hide();
        bannerShown = wanted;
    }
    runLoader();
}

bool AdsManager::loadingOf(Kind kind) const {
    switch (kind) {
        case Kind::Rewarded: return rewardedLoading;
        case Kind::Interstitial: return interstitialLoading;
        case Kind::Banner: return bannerLoading;
        case Kind::None: break;
    }
    return false;
}

void AdsManager::failLoad(Kind kind) {
    Log::warning("An advert load did not answer in ", loadTimeout, " s; trying again later");
    // A timeout goes through the same handlers as a failure reported by the service, so the
    // loading flag is cleared and a retry is queued in both cases.
    if (kind == Kind::Rewarded) onRewardedFailed();
    else if (kind == Kind::Interstitial) onInterstitialFailed();
    else if (kind == Kind::Banner) onBannerFailed();
}

void AdsManager::runLoader() {
    // Indexed by Kind, so the names must keep the order of its values.
    static const char* names[] = {"", "Reward Ad", "Interstitial", "Banner"};
    if (waitingFor_ != Kind::None) {
        // The wait ends when a handler has cleared the loading flag or when the timeout has
        // passed. The loader then goes on in the same frame with the next kind.
        if (loadingOf(waitingFor_)) {
            waitedSeconds_ += engine::Time::unscaledDeltaTime();
            if (waitedSeconds_ <= loadTimeout) return;
            failLoad(waitingFor_);
        }
        Log::info("Finish Loading ", names[static_cast<int>(waitingFor_)]);
        waitingFor_ = Kind::None;
    }
    const float interval = static_cast<float>(reloadInterval);
    // loaderStep_ keeps its place between frames. If a rewarded load starts at step 0, the loop
    // resumes at step 1 after the answer, so a kind that keeps failing cannot starve the others.
    for (; loaderStep_ < 3; ++loaderStep_) {
        Kind kind = Kind::None;
        if (loaderStep_ == 0 && rewardedNeedsLoad && rewardedTimer > interval) {
            rewardedNeedsLoad = false;
            rewardedTimer = 0.0f;
            kind = Kind::Rewarded;
        } else if (loaderStep_ == 1 && interstitialNeedsLoad && interstitialTimer > interval) {
            interstitialNeedsLoad = false;
            interstitialTimer = 0.0f;
            kind = Kind::Interstitial;
        } else if (loaderStep_ == 2 && bannerNeedsLoad && bannerTimer > interval) {
            bannerNeedsLoad = false;
            bannerTimer = 0.0f;
            kind = Kind::Banner;
        }
        if (kind == Kind::None) continue;
        Log::info("Loading ", names[static_cast<int>(kind)]);
        if (kind == Kind::Rewarded) loadRewardedVideo();
        else if (kind == Kind::Interstitial) loadInterstitial();
        else loadBanner();
        // The return below skips the loop's own increment, so the step is advanced by hand.
        ++loaderStep_;
        waitingFor_ = kind;
        waitedSeconds_ = 0.0f;
        return;
    }
    loaderStep_ = 0;  // the pass is over; the next starts next frame
}

// Each handler reaches the manager only while it lives.
#define ADS_HANDLER(fn) [alive = alive_](auto&&...) { if (AdsManager* m = *alive) m->fn(); }

void AdsManager::loadRewardedVideo() {
    // Set before anything can fail, because the failure handler clears it and the loader watches
    // it to see whether the load has been answered.
    rewardedLoading = true;
    rewardedVideo = engine::AdService::instance().rewardedVideo();
    if (!rewardedVideo) {
        onRewardedFailed();
        return;
    }
    engine::RewardedVideoAd& ad = *rewardedVideo;
    // Old listeners are removed first, so that if the service hands out the same object again, one
    // event doesn't run a handler twice. The new ones are added before load(), so even an
    // immediate answer is heard.
    ad.rewarded.removeAllListeners();
    ad.events.loaded.removeAllListeners();
    ad.events.failedToLoad.removeAllListeners();
    ad.events.closed.removeAllListeners();
    ad.events.opened.removeAllListeners();
    ad.events.leavingApplication.removeAllListeners();
    ad.rewarded.addListener(ADS_HANDLER(onVideoRewarded));
    ad.events.loaded.addListener(ADS_HANDLER(onRewardedLoaded));
    ad.events.failedToLoad.addListener(ADS_HANDLER(onRewardedFailed));
    ad.events.closed.addListener(ADS_HANDLER(onRewardedClosed));
    ad.events.opened.addListener([alive = alive_] {
        if (AdsManager* m = *alive) m->opened_ = true;
    });
    ad.events.leavingApplication.addListener(ADS_HANDLER(onLeavingApplication));
    ad.load(engine::AdRequest{testDevices}, rewardedPlacement);
}

void AdsManager::loadInterstitial() {
    interstitialLoading = true;
    // An earlier interstitial that was never shown is released here. The one on screen is spared;
    // it is released when it closes or fails to open.
    if (interstitial && interstitial != shownInterstitial_) interstitial->release();
    interstitial = engine::AdService::instance().createInterstitial(interstitialPlacement);
    if (!interstitial) {
        onInterstitialFailed();
        return;
    }
    engine::InterstitialAd& ad = *interstitial;
    ad.events.loaded.addListener(ADS_HANDLER(onInterstitialLoaded));
    ad.events.failedToLoad.addListener(ADS_HANDLER(onInterstitialFailed));
    ad.events.closed.addListener(ADS_HANDLER(onInterstitialClosed));
    ad.events.opened.addListener([alive = alive_] {
        if (AdsManager* m = *alive) m->opened_ = true;
    });
    ad.events.leavingApplication.addListener(ADS_HANDLER(onLeavingApplication));
    ad.load(engine::AdRequest{testDevices});
}

void AdsManager::loadBanner() {
    if (banner) banner->release();
    banner = engine::AdService::instance().createBanner(bannerPlacement, engine::AdSize::banner(), engine::AdPosition::BottomRight);
    // A new banner is taken to be visible. If it isn't wanted, update() sees the difference once
    // loading has ended and hides it.
    bannerShown = true;
    bannerLoading = true;
    if (!banner) {
        onBannerFailed();
        return;
    }
    banner->events.loaded.addListener(ADS_HANDLER(onBannerLoaded));
    banner->events.failedToLoad.addListener(ADS_HANDLER(onBannerFailed));
    banner->events.closed.addListener(ADS_HANDLER(onBannerClosed));
    banner->events.leavingApplication.addListener(ADS_HANDLER(onLeavingApplication));
    // Passes at most the first test device; the min keeps the range valid when the list is empty.
    banner->load(engine::AdRequest{std::vector<std::string>(testDevices.begin(), testDevices.begin() + std::min<size_t>(1, testDevices.size()))});
}

#undef ADS_HANDLER

// Must run before show(), since an opened event arriving during that call would otherwise be reset
// and the advert would time out.
void AdsManager::watchOpening(Kind kind) {
    opening_ = kind;
    opened_ = false;
    openingSeconds_ = 0.0f;
}

bool AdsManager::isRewardedVideoReady() const { return developer() || (rewardedVideo && rewardedVideo->isLoaded()); }

void AdsManager::showRewardedVideo(std::function<void(bool)> callback, const std::string& placement) {
    // The callback is kept for update() to answer. In developer mode the reward is granted without
    // an advert, and with no advert loaded the callback gets false before this method returns.
    pendingCallback = std::move(callback);
    if (!placement.empty()) {
        Log::info("Analytics RewardedAd: ", placement);
        // A failure in analytics must not keep the advert from being shown.
        try {
            engine::AnalyticsService::instance().logEvent("RewardedAd", "Type", placement);
        } catch (const std::exception&) {
        }
    }
    if (developer()) {
        rewardEarned = true;
        return;
    }
    if (rewardedVideo && rewardedVideo->isLoaded()) {
        lock();
        watchOpening(Kind::Rewarded);
        // Moving the advert out empties the member, so outside developer mode no rewarded video
        // counts as ready until the next load. The local keeps the object alive during show().
        std::shared_ptr<engine::RewardedVideoAd> ad = std::move(rewardedVideo);
        ad->show();
        return;
    }
    std::function<void(bool)> cb = std::move(pendingCallback);
    pendingCallback = nullptr;
    if (cb) cb(false);
}

void AdsManager::requestInterstitial() {
    // A countdown already on screen blocks a second request. A host may run the end action at
    // once, in which case the advert is shown within this call.
    if (interstitial && interstitial->isLoaded() && tutorialFinished() && !host<AdsHost>().countdownShowing())
        host<AdsHost>().showCountdown([alive = alive_] {
            if (AdsManager* m = *alive) m->showInterstitialNow();
        });
}

void AdsManager::showInterstitialNow() {
    // The advert is checked again because the countdown may have taken a while. The countdown
    // screen stays until hidden, so it has to be closed here when there is nothing to show.
    if (!interstitial) {
        host<AdsHost>().hideCountdown();
        return;
    }
    lock();
    watchOpening(Kind::Interstitial);
    // Kept in its own member until it closes, which frees the other one for the next load. The
    // lock, the watch and this move all precede show(), so events raised during it find the state
    // ready.
    shownInterstitial_ = std::move(interstitial);
    shownInterstitial_->show();
}

void AdsManager::onRewardedLoaded() { rewardedLoading = false; }

void AdsManager::onRewardedFailed() {
    rewardedLoading = false;
    // The timer was zeroed when the load began and stands still until this flag is set, so a retry
    // waits the full interval after the failure.
    rewardedNeedsLoad = true;
}

void AdsManager::onVideoRewarded() {
    rewardEarned = true;
    rewardedNeedsLoad = true;
    rewardedTimer = static_cast<float>(reloadInterval);
    // Ending the watch here and on closing keeps update() from treating a finished advert as one
    // that never opened.
    if (opening_ == Kind::Rewarded) opening_ = Kind::None;
    unlock();
}

void AdsManager::onRewardedClosed() {
    rewardedNeedsLoad = true;
    rewardedTimer = static_cast<float>(reloadInterval);
    if (opening_ == Kind::Rewarded) opening_ = Kind::None;
    unlock();
}

void AdsManager::onInterstitialLoaded() { interstitialLoading = false; }

void AdsManager::onInterstitialFailed() {
    interstitialLoading = false;
    interstitialNeedsLoad = true;
}

void AdsManager::onInterstitialClosed() {
    interstitialNeedsLoad = true;
    if (opening_ == Kind::Interstitial) opening_ = Kind::None;
    unlock();
    host<AdsHost>().hideCountdown();
    // The pointer may already be empty if the show timeout came first and released the advert.
    if (shownInterstitial_) shownInterstitial_->release();
    shownInterstitial_.reset();
}

void AdsManager::onBannerLoaded() { bannerLoading = false; }

void AdsManager::onBannerFailed() {
    bannerLoading = false;
    bannerNeedsLoad = true;
}

void AdsManager::onBannerClosed() {
    bannerNeedsLoad = true;
    // A closed banner is replaced as soon as the loader is free, while a failed one waits out the
    // interval.
    bannerTimer = static_cast<float>(reloadInterval);
    if (banner) banner->release();
    banner.reset();
}
