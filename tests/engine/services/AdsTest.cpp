/*
 * Drives the advert services through simulated time and checks the order of the events they raise.
 * The local service runs on the world's clock: a load answers once kLoadSeconds have been stepped,
 * show puts the advert on ads.screen(), and the countdown or closeScreen ends it. A Recorder
 * hooked to an advert turns its events into one ordered list of strings, so a single comparison
 * checks both which events came and in what sequence. The fake service needs no clock, as
 * completeLoads and finishShow let the test decide when a load or a show ends and how.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/services/FakeAdService.h"
#include "engine/services/LocalAdService.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Recorder {
    std::vector<std::string> log;
    // The listeners hold this pointer, so a hooked Recorder must not be moved elsewhere while the
    // events can still fire. who is captured by value because callers pass temporaries made from
    // literals.
    void hook(AdEvents& e, const std::string& who) {
        e.loaded.addListener([this, who] { log.push_back(who + " loaded"); });
        e.failedToLoad.addListener([this, who](const std::string& why) { log.push_back(who + " failed: " + why); });
        e.opened.addListener([this, who] { log.push_back(who + " opened"); });
        e.closed.addListener([this, who] { log.push_back(who + " closed"); });
        e.leavingApplication.addListener([this, who] { log.push_back(who + " leaving"); });
    }
    bool has(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
};

struct LocalAds : ::testing::Test {
    test::TestWorld w;
    // A reference into the world's runtime, so w has to be declared, and thereby constructed,
    // before it.
    LocalAdService& ads = w.runtime().system<LocalAdService>();
    Recorder rec;
};

}  // namespace

TEST_F(LocalAds, RewardedVideoRewardsAfterItsCountdown) {
    EXPECT_EQ(&AdService::instance(), static_cast<AdService*>(&ads));
    ads.initialize("app-id");
    auto video = AdService::instance().rewardedVideo();
    EXPECT_EQ(video, ads.rewardedVideo());  // one rewarded-video object
    rec.hook(video->events, "video");
    // The reward is not among the events that hook subscribes to, so it is added by hand. Writing
    // into the same log places it in order with the others.
    video->rewarded.addListener([&](const AdReward&) { rec.log.push_back("video rewarded"); });

    video->load(AdRequest{{"device"}}, "FillTank");
    EXPECT_TRUE(rec.log.empty());  // never inside the call
    // At 0.1 s short of the load time the advert must still be loading. The next 0.2 s carry the
    // total 0.1 s past it, which leaves room for frame-sized steps on both sides.
    w.stepSeconds(LocalAdService::kLoadSeconds - 0.1);
    EXPECT_FALSE(video->isLoaded());
    w.stepSeconds(0.2);
    EXPECT_TRUE(video->isLoaded());
    EXPECT_EQ(rec.log, std::vector<std::string>{"video loaded"});

    Time::setTimeScale(0.0f);  // the game freezes while an advert shows; the countdown runs on
    video->show();
    EXPECT_TRUE(rec.has("video opened"));
    const auto& screen = ads.screen();
    EXPECT_TRUE(screen.visible);
    EXPECT_EQ(screen.kind, AdKind::RewardedVideo);
    EXPECT_EQ(screen.placement, "FillTank");
    EXPECT_FLOAT_EQ(screen.secondsLeft, LocalAdService::kCountdownSeconds);
    // A countdown of 5 s less 4.9 s leaves about 0.1 s, so these figures have to change with
    // kCountdownSeconds. The tolerance of 0.02 absorbs the rounding of the steps.
    w.stepSeconds(4.9);
    EXPECT_NEAR(ads.screen().secondsLeft, 0.1f, 0.02f);
    EXPECT_FALSE(rec.has("video rewarded"));
    w.stepSeconds(0.2);
    EXPECT_FALSE(ads.screen().visible);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"video loaded", "video opened", "video rewarded", "video closed"}));
    EXPECT_FALSE(video->isLoaded());  // shown once: load again
    // The scale was set through a static call, so it is put back before the rest of the test goes
    // on.
    Time::setTimeScale(1.0f);

    // Closing early forfeits the reward.
    rec.log.clear();
    video->load({}, "FillTank");
    w.stepSeconds(0.6);
    video->show();
    // A click raises leaving but does not end the advert. One second later, well inside the
    // countdown, closeScreen still succeeds, and closed follows with no reward before it.
    ads.clickScreen();
    w.stepSeconds(1.0);
    EXPECT_TRUE(ads.closeScreen());
    EXPECT_EQ(rec.log, (std::vector<std::string>{"video loaded", "video opened", "video leaving", "video closed"}));
}

TEST_F(LocalAds, LoadsFailWhenSwitchedOffOrNotInitialised) {
    auto video = ads.rewardedVideo();
    rec.hook(video->events, "video");
    video->load({}, "FillTank");
    w.stepSeconds(0.6);
    // The failure arrives through the event after some time has been stepped, by the same route as
    // a successful load.
    EXPECT_EQ(rec.log, std::vector<std::string>{"video failed: Not initialized"});

    ads.initialize("app-id");
    ads.setLoadsFail(true);
    rec.log.clear();
    video->load({}, "FillTank");
    w.stepSeconds(0.6);
    EXPECT_EQ(rec.log, std::vector<std::string>{"video failed: No fill"});
    EXPECT_FALSE(video->isLoaded());
    video->show();  // nothing to show
    EXPECT_FALSE(ads.screen().visible);
    EXPECT_TRUE(w.logContains("Advert 'FillTank' is not loaded"));

    ads.setLoadsFail(false);
    // The same video object is used again after two failed loads, so a failure must leave it able
    // to load.
    video->load({}, "FillTank");
    w.stepSeconds(0.6);
    EXPECT_TRUE(video->isLoaded());
}

TEST(LocalAdsSwitch, StartsFromThePreference) {
    test::TestWorld w;
    Preferences::reload();
    // Written before the test first asks for the service, whose loadsFail must already reflect it
    // without any call to setLoadsFail.
    Preferences::setBool("Ads.FailLoads", true);
    EXPECT_TRUE(w.runtime().system<LocalAdService>().loadsFail());
    // Removes the key so that the forced failure does not outlast this test in the preferences.
    Preferences::deleteKey("Ads.FailLoads");
}

TEST_F(LocalAds, InterstitialsAndBanners) {
    ads.initialize("app-id");
    auto inter = ads.createInterstitial("Break");
    rec.hook(inter->events, "inter");
    inter->load({});
    w.stepSeconds(0.6);
    ASSERT_TRUE(inter->isLoaded());
    inter->show();
    // An interstitial cannot be closed at once: closeScreen returns false and leaves it up until
    // kInterstitialSkipAfter has passed. The extra 0.05 s steps clear of the boundary.
    EXPECT_FALSE(ads.screen().skippable);
    EXPECT_FALSE(ads.closeScreen());
    w.stepSeconds(LocalAdService::kInterstitialSkipAfter + 0.05);
    EXPECT_TRUE(ads.screen().skippable);
    EXPECT_TRUE(ads.closeScreen());
    EXPECT_EQ(rec.log, (std::vector<std::string>{"inter loaded", "inter opened", "inter closed"}));
    inter->release();
    inter->load({});
    w.stepSeconds(0.6);
    EXPECT_FALSE(inter->isLoaded());  // a released advert does nothing more

    auto banner = ads.createBanner("Bottom", AdSize::banner(), AdPosition::BottomRight);
    rec.hook(banner->events, "banner");
    banner->load({});
    // The banner is already listed while it loads, but not visible. Unlike the interstitial, it
    // then appears when the load ends, with no call to show.
    EXPECT_FALSE(ads.banners().at(0).visible);
    w.stepSeconds(0.6);
    auto b = ads.banners();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(b[0].visible);
    EXPECT_EQ(b[0].position, AdPosition::BottomRight);
    EXPECT_EQ(b[0].size.width, 320);
    banner->hide();
    EXPECT_FALSE(ads.banners().at(0).visible);
    banner->show();
    EXPECT_TRUE(ads.banners().at(0).visible);
    // Release takes the banner off the list while the test still holds the pointer. Dropping that
    // pointer afterwards must change nothing.
    banner->release();
    EXPECT_TRUE(ads.banners().empty());
    banner.reset();
    EXPECT_TRUE(ads.banners().empty());
}

TEST_F(LocalAds, AnAdvertDroppedWhileShownClosesQuietly) {
    ads.initialize("app-id");
    auto inter = ads.createInterstitial("Break");
    inter->load({});
    w.stepSeconds(0.6);
    inter->show();
    inter.reset();  // the screen keeps the advert alive until it ends
    // The interstitial ends by itself when the countdown runs out, so no closeScreen is needed
    // here.
    w.stepSeconds(LocalAdService::kCountdownSeconds + 0.1);
    EXPECT_FALSE(ads.screen().visible);
}

TEST(FakeAds, ScriptedByTheTest) {
    test::TestWorld w;
    auto fake = std::make_shared<FakeAdService>();
    // Code that goes through AdService::instance() now reaches the fake, while the test keeps its
    // own pointer for the scripting calls that AdService does not offer.
    AdService::setInstance(fake);
    EXPECT_EQ(&AdService::instance(), fake.get());
    AdService::instance().initialize("id");
    auto video = AdService::instance().rewardedVideo();
    Recorder rec;
    rec.hook(video->events, "video");
    // The reward goes to a flag rather than the log, which is why the expected log below has three
    // entries.
    bool rewarded = false;
    video->rewarded.addListener([&](const AdReward&) { rewarded = true; });
    video->load({}, "UpgradeGarage");
    fake->completeLoads();
    EXPECT_TRUE(video->isLoaded());
    video->show();
    EXPECT_TRUE(fake->showing());
    // Passing true grants the reward. The listeners have run by the time this returns, as no frame
    // is stepped before the checks.
    fake->finishShow(true);
    EXPECT_TRUE(rewarded);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"video loaded", "video opened", "video closed"}));
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"initialize id", "load rewarded UpgradeGarage", "show rewarded UpgradeGarage"}));
    video->load({}, "x");
    // Passing false fails the pending load with the same text that the local service gives when
    // loads are switched off.
    fake->completeLoads(false);
    EXPECT_TRUE(rec.has("video failed: No fill"));
}
