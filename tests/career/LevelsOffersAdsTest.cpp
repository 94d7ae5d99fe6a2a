// Experience levels, the offers of company sites and their renewal, the shared station distances,
// and the adverts' callbacks and time lock.
#include <climits>
#include <set>

#include "career/AdsHost.h"
#include "career/AdsManager.h"
#include "career/CompanySite.h"
#include "career/LoadingStation.h"
#include "engine/core/Transform.h"
#include "engine/services/AdService.h"
#include "engine/services/FakeAdService.h"
#include "tests/career/CareerFixture.h"

using test::CareerFixture;

TEST_F(CareerFixture, ExperienceTurnsIntoLevelsByTheCurve) {
    // levelUpStart 100, factor 2: 100, 200, 400, ...
    EXPECT_EQ(levels->xpForLevel(0), 100);
    // The start value doubled three times: 100 * 2 * 2 * 2.
    EXPECT_EQ(levels->xpForLevel(3), 800);
    EXPECT_EQ(levels->xpFromValue(250), 2);
    levels->addXp(99);
    EXPECT_EQ(levels->getLevel(), 0);
    EXPECT_EQ(levels->getXp(), 99);
    levels->addXp(100 + 200 + 5);
    EXPECT_EQ(levels->getLevel(), 2);
    EXPECT_EQ(levels->getXp(), 5);
    // One toast for each level gained, although a single call brought both.
    EXPECT_EQ(ui->toasts.size(), 2u);
    EXPECT_TRUE(world.logContains("Analytics LevelUp: 1"));
    EXPECT_TRUE(world.logContains("Analytics LevelUp: 2"));

    // A steep curve is held at the largest int instead of overflowing.
    EXPECT_EQ(levels->xpForLevel(60), INT_MAX);
    levels->setLevel(99);
    // The cast comes before the multiplication, which would overflow in int. One INT_MAX pays for
    // level 100, and the two left over are more than an int can hold.
    levels->addXp(static_cast<std::int64_t>(INT_MAX) * 3);
    EXPECT_EQ(levels->getLevel(), 100);
    EXPECT_EQ(levels->getXp(), INT_MAX) << "the remainder is held, not wrapped";
    levels->addXp(42);
    EXPECT_EQ(levels->getLevel(), 100) << "no level beyond 100";
    // The held INT_MAX and the 42 together pass the need of INT_MAX, which is taken off without
    // granting another level. That leaves 42.
    EXPECT_EQ(levels->getXp(), 42);

    // The required level itself is enough. A refusal also leaves a message for the player, as the
    // last check shows.
    EXPECT_TRUE(levels->requireLevel(100));
    levels->setLevel(1);
    EXPECT_FALSE(levels->requireLevel(2));
    EXPECT_EQ(ui->messages.back(), "no_enough_level");
}

namespace {

// A company placed object with its site and stations at a map position.
CompanySite* makeSite(test::TestWorld& world, test::FakeCareerHost& ui, const std::string& id, engine::Vector3 at,
                      std::vector<LoadType> inputs, std::vector<LoadType> outputs, int stations = 2) {
    engine::GameObject* o = world.create(id);
    // The object stays inactive while its loads, stations and entry in the host are set up. It is
    // switched on at the end, so the site starts with everything it needs already there.
    o->setActive(false);
    o->transform()->setPosition(at);
    auto* site = o->addComponent<CompanySite>();
    site->inputs = std::move(inputs);
    site->outputs = std::move(outputs);
    site->GPSPos.emplace_back(o->transform());
    for (int i = 0; i < stations; ++i) {
        engine::GameObject* dock = world.create("Dock" + std::to_string(i));
        // The docks are children of the site's object, which ties them to it: nothing here fills
        // the site's destinations by hand, though a later test reads them.
        dock->transform()->setParent(o->transform(), false);
        dock->addComponent<LoadingStation>()->uid = "Dock" + std::to_string(i);
    }
    // The host finds placed objects by this id, and it is also the name a contract carries for its
    // start and end.
    ui.placed[id] = o;
    o->setActive(true);
    return site;
}

// Drives the routine to its end and collects what it offers. Steps that bring no offer are passed
// over, and the frame limit stops a routine that never ends from hanging the test.
std::vector<std::shared_ptr<Contract>> runOffers(CompanySite& site) {
    std::vector<std::shared_ptr<Contract>> out;
    auto routine = site.offerContracts();
    for (int frames = 0; frames < 100000; ++frames) {
        OfferRoutine::Step s = routine->next();
        if (s == OfferRoutine::Step::End) break;
        // current() is read right after a step that announced an offer and before the routine
        // moves on.
        if (s == OfferRoutine::Step::Offer) out.push_back(routine->current());
    }
    return out;
}

}  // namespace

TEST_F(CareerFixture, SiteOffersAreKeptForAMinuteAndRenewedAfterItOrALevelUp) {
    // The site's clock is shared by all sites and refers to this local variable, so it is reset on
    // the last line, before the variable goes out of scope.
    double clock = 1000.0;
    CompanySite::realClock = [&clock] { return clock; };
    CompanySite* quarry = makeSite(world, *ui, "Quarry", {0, 0, 0}, {}, {LoadType::Gravel});
    makeSite(world, *ui, "Plant", {2000, 0, 0}, {LoadType::Gravel}, {});
    makeSite(world, *ui, "Yard", {0, 0, 2500}, {LoadType::Gravel}, {});
    makeSite(world, *ui, "Near", {300, 0, 0}, {LoadType::Gravel}, {});  // too close for an offer

    auto first = runOffers(*quarry);
    // Plant and Yard are 2000 and 2500 units away. At the 15 per 1000 units that the station
    // distances show, this makes 30 and 37.5, both above the 25 checked below. Near would come to
    // only 4.5.
    ASSERT_EQ(first.size(), 2u) << "one offer per pair of placed objects far enough apart";
    std::set<std::string> ends;
    for (const auto& c : first) {
        EXPECT_EQ(c->start.objectId, "Quarry");
        EXPECT_NE(c->end.objectId, "Near");
        EXPECT_GE(c->distance, 25.0f);
        EXPECT_FALSE(c->accepted);
        ends.insert(c->end.objectId);
    }
    EXPECT_EQ(ends.size(), 2u) << "no pair twice";

    clock += 30.0;
    auto again = runOffers(*quarry);
    ASSERT_EQ(again.size(), first.size());
    // Compares pointers: within the minute the very same contract objects come back, not equal
    // copies.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i], first[i]) << "the same offers, in order";

    // The clock still stands at 30 seconds after the first run, so only the new level can be the
    // cause of the renewal.
    levels->setLevel(1);
    auto afterLevelUp = runOffers(*quarry);
    ASSERT_FALSE(afterLevelUp.empty());
    EXPECT_NE(afterLevelUp.front()->uid, first.front()->uid) << "a level-up renews at once";

    // Counted from the renewal at the level-up, 61 seconds are just past the minute.
    clock += 61.0;
    auto afterMinute = runOffers(*quarry);
    ASSERT_FALSE(afterMinute.empty());
    EXPECT_NE(afterMinute.front()->uid, afterLevelUp.front()->uid);
    CompanySite::realClock = nullptr;
}

TEST_F(CareerFixture, ASiteWithoutTakersOrStationsOffersNothing) {
    CompanySite* lonely = makeSite(world, *ui, "Lonely", {0, 0, 0}, {}, {LoadType::Graphite});
    // The routine gives up by itself well before the frame limit of runOffers, and it does so
    // without an offer.
    EXPECT_TRUE(runOffers(*lonely).empty()) << "3600 tries, nobody takes graphite";
    // The last argument leaves this site without any dock.
    CompanySite* bare = makeSite(world, *ui, "Bare", {0, 0, 0}, {}, {LoadType::Gravel}, 0);
    EXPECT_TRUE(runOffers(*bare).empty()) << "no station: nothing to pick, nothing picked";
}

TEST_F(CareerFixture, StationDistancesAreCachedPerPairOfObjectsWithoutCollisions) {
    // The cache is shared by all stations and outlives a test. Without clearing it, entries from
    // other tests would spoil the count at the end.
    LoadingStation::distanceCache().clear();
    // "1" + "23" and "12" + "3" join to the same text; their distances must not be confused.
    CompanySite* one = makeSite(world, *ui, "1", {0, 0, 0}, {}, {}, 1);
    CompanySite* twentyThree = makeSite(world, *ui, "23", {1000, 0, 0}, {}, {}, 1);
    CompanySite* twelve = makeSite(world, *ui, "12", {0, 0, 0}, {}, {}, 1);
    CompanySite* three = makeSite(world, *ui, "3", {4000, 0, 0}, {}, {}, 1);
    auto distance = [](CompanySite* a, CompanySite* b) {
        // The answer comes through a callback that writes to this local variable, so it has to
        // arrive before the lambda returns. A result of -1 would mean that it did not.
        float d = -1;
        a->destinations.front()->routeDistance(*b->destinations.front(), [&d](float v) { d = v; });
        return d;
    };
    EXPECT_FLOAT_EQ(distance(one, twentyThree), 15.0f);
    // Sites 1 and 12 share a position, so mixing up the keys would give 15 here instead of 60.
    EXPECT_FLOAT_EQ(distance(twelve, three), 60.0f);
    EXPECT_FLOAT_EQ(distance(twentyThree, one), 15.0f) << "either way round";
    // Three requests but two entries, because the way back from 23 to 1 uses the entry of the way
    // there.
    EXPECT_EQ(LoadingStation::distanceCache().size(), 2u) << "computed once per pair";
}

namespace {

// A rewarded video that says it is loaded but never opens when shown, as a network that fails to
// show does.
struct SilentVideo : engine::RewardedVideoAd {
    // Reports success at once, so whoever waits for the load sees a video that looks ready.
    void load(const engine::AdRequest&, const std::string&) override { events.loaded.invoke(); }
    bool isLoaded() const override { return true; }
    // Nothing happens and no event is raised, so only a time limit on the caller's side can end
    // the wait.
    void show() override {}
};
struct SilentAds : engine::AdService {
    std::shared_ptr<SilentVideo> video = std::make_shared<SilentVideo>();
    void initialize(const std::string&) override {}
    std::shared_ptr<engine::RewardedVideoAd> rewardedVideo() override { return video; }
    std::shared_ptr<engine::InterstitialAd> createInterstitial(const std::string&) override { return nullptr; }
    std::shared_ptr<engine::BannerAd> createBanner(const std::string&, engine::AdSize, engine::AdPosition) override { return nullptr; }
};

}  // namespace

// Runs the advert manager against a fake network, where a test decides when loads finish and how a
// show ends. The host records the time locks and the countdown screen.
class AdsTest : public CareerFixture {
protected:
    void SetUp() override {
        CareerFixture::SetUp();
        adsHost = &test::installHost<AdsHost, test::FakeAdsHost>();
        // The fake network is installed before the manager is created, so the manager meets it
        // from its first frame on. TearDown takes it out again because the instance is global.
        engine::AdService::setInstance(network);
        ads = world.create("Ads")->addComponent<AdsManager>();
        world.step();
    }
    void TearDown() override {
        engine::AdService::setInstance(nullptr);
        CareerFixture::TearDown();
    }
    // Past the retry interval and through the loads the manager asks for.
    void loadAll() {
        // In each round the first step lets the manager ask for its loads, completeLoads answers
        // them and the second step lets it take the answer in. Several rounds are run because one
        // request may only follow a later frame.
        for (int i = 0; i < 4; ++i) {
            world.step();
            network->completeLoads(true);
            world.step();
        }
    }
    std::shared_ptr<engine::FakeAdService> network = std::make_shared<engine::FakeAdService>();
    test::FakeAdsHost* adsHost = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(AdsTest, ARewardedVideoFreezesTimeAndCallsBackOnTheReward) {
    std::vector<bool> answers;
    ads->showRewardedVideo([&](bool earned) { answers.push_back(earned); }, "FillTank");
    ASSERT_EQ(answers, std::vector<bool>{false}) << "nothing loaded: false at once";
    EXPECT_TRUE(adsHost->locks.empty()) << "and no freeze";
    // The request is counted even though there was no video to show.
    EXPECT_EQ(analytics->count("RewardedAd"), 1);

    loadAll();
    ASSERT_TRUE(ads->isRewardedVideoReady());
    ads->showRewardedVideo([&](bool earned) { answers.push_back(earned); }, "FillTank");
    // The lock is held under the manager itself as its key, which allows exactly one for it here.
    EXPECT_EQ(adsHost->locks.count(ads), 1u) << "game time stops while it shows";
    network->finishShow(true);
    // Time is released as soon as the video closes, one frame before the answer arrives.
    EXPECT_TRUE(adsHost->locks.empty());
    EXPECT_EQ(answers.size(), 1u) << "the reward arrives on the next frame";
    world.step();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    // Closed early: no call at all.
    loadAll();
    ads->showRewardedVideo([&](bool earned) { answers.push_back(earned); }, "FillTank");
    network->finishShow(false);
    // A reward arrives on the next frame, so waiting three would bring out a call that should not
    // come.
    world.step(3);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_TRUE(adsHost->locks.empty());
}

TEST_F(AdsTest, AnInterstitialWaitsForTheCountdownAndTheTutorial) {
    loadAll();
    {
        // The tutorial lasts as long as this object. The block ends it, and the same request goes
        // through right after.
        test::FakeTutorial tutorial;
        ads->requestInterstitial();
        EXPECT_FALSE(adsHost->showing) << "not during the tutorial";
    }
    ads->requestInterstitial();
    ASSERT_TRUE(adsHost->showing);
    ASSERT_TRUE(adsHost->countdownEnd);
    // The test plays the part of the countdown screen and reports its end. The lock is expected
    // from then on, while the advert shows.
    adsHost->countdownEnd();
    EXPECT_EQ(adsHost->locks.count(ads), 1u);
    network->finishShow(false);
    EXPECT_TRUE(adsHost->locks.empty());
    EXPECT_FALSE(adsHost->showing) << "the countdown screen goes with the advert";
}

TEST_F(AdsTest, AVideoThatNeverOpensGivesTheTimeBackAndAnswersNo) {
    // The network hands over a video that reports loaded but never opens.
    auto silent = std::make_shared<SilentAds>();
    // Put straight into the manager, in place of the video it got from the network installed in
    // SetUp.
    ads->rewardedVideo = silent->video;
    ASSERT_TRUE(ads->isRewardedVideoReady());
    std::vector<bool> answers;
    ads->showRewardedVideo([&](bool earned) { answers.push_back(earned); }, "");
    // The lock is taken when the show is requested and does not wait for the video to open. That
    // is why a video that never opens needs the timeout.
    EXPECT_EQ(adsHost->locks.count(ads), 1u);
    // One second beyond the limit, so that the timeout has certainly passed.
    world.stepSeconds(ads->showTimeout + 1.0);
    EXPECT_TRUE(adsHost->locks.empty()) << "the frozen game runs again";
    // Exactly one answer, a false, so the caller can stop waiting.
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(AdsTest, ALoadThatNeverAnswersTimesOutAndIsRetried) {
    world.step(3);
    ASSERT_TRUE(ads->rewardedLoading) << "the first load is under way";
    // The network never answers it.
    world.stepSeconds(ads->loadTimeout + 1.0);
    // Once the load is given up, the manager is free to ask again; while it counted as loading, no
    // retry could be told from the first attempt.
    EXPECT_FALSE(ads->rewardedLoading);
    EXPECT_TRUE(ads->rewardedNeedsLoad) << "it counts as failed";
    EXPECT_TRUE(world.logContains("did not answer"));
    // From now on the network answers every load.
    for (int frame = 0; frame < 60 * 300 && !ads->isRewardedVideoReady(); ++frame) {
        world.step();
        // Answers after each frame, so a retry succeeds whenever it comes. The loop's limit turns
        // a retry that never comes into a failed check instead of an endless test.
        network->completeLoads(true);
    }
    EXPECT_TRUE(ads->isRewardedVideoReady()) << "the retry loaded it";
}
