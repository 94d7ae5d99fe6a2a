// The garage's levels and timed upgrades on an injected clock, rewards, and the roulette's weights.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"

#include <limits>
#include <map>

#include "career/GarageManager.h"
#include "career/LocalClock.h"
#include "career/RewardInfo.h"
#include "career/Roulette.h"
#include "career/TransportCompany.h"
#include "engine/math/Random.h"
#include "tests/career/CareerFixture.h"

namespace {

using LocalClock::Ticks;

// 2026-06-01 12:00 UTC.
constexpr Ticks kNoon = LocalClock::unixEpochTicks + Ticks(1780315200) * LocalClock::ticksPerSecond;

// Runs the garage on a clock the test owns: the source returns the member now, so time moves only
// when a test changes it and no real waiting is involved.
class GarageTest : public test::CareerFixture {
protected:
    void SetUp() override {
        CareerFixture::SetUp();
        // The source is global and captures this fixture, so TearDown has to remove it before the
        // object goes away; a later read would otherwise reach a destroyed member.
        LocalClock::setSource([this] { return now; });
        garage = world.create("Garage")->addComponent<GarageManager>();
        // Each entry gives the price, the minutes the upgrade takes and the number of vehicles.
        // The first is the level a new garage has, so its price and time are zero.
        garage->levels = {{0, 0.0f, 2}, {5000, 90.0f, 4}, {20000, 600.0f, 6}};
    }
    void TearDown() override {
        LocalClock::setSource(nullptr);
        CareerFixture::TearDown();
    }
    // Only the clock moves. The garage notices that an upgrade has ended when it is next asked
    // something.
    void minutesPass(double m) { now = LocalClock::addMinutes(now, m); }

    Ticks now = kNoon;
    GarageManager* garage = nullptr;
};

TEST_F(GarageTest, AnUpgradeIsPaidTakesItsMinutesOnTheDeviceClockAndCompletesOnTheFirstReadAfter) {
    EXPECT_EQ(garage->garageLevel(), 0);
    EXPECT_FALSE(garage->isUpgrading());
    ASSERT_NE(garage->getNextLevel(), nullptr);
    EXPECT_EQ(garage->getNextLevel()->maxVehicles, 4);
    EXPECT_EQ(garage->remainingMinutes(), 0);

    garage->startUpgrade();
    // The price of the next level, 5000, leaves the balance of 10000 at the start and not at
    // completion.
    EXPECT_EQ(balance(), 5000);
    ASSERT_NE(analytics->last("BuyItem"), nullptr);
    EXPECT_EQ(analytics->last("BuyItem")->value("item_name"), "GarageUpgrade");
    EXPECT_TRUE(garage->isUpgrading());
    // The end is stored as an absolute date and not as a countdown, so it holds while the game is
    // closed.
    EXPECT_EQ(garage->getUpgradeEndTime(), kNoon + 90 * LocalClock::ticksPerMinute);
    // Stored as a local date: the top bits 10.
    EXPECT_EQ(static_cast<std::uint64_t>(profile().getLong(GarageManager::upgradeKey, 0)) >> 62, 2u);

    minutesPass(44.5);
    // 45.5 minutes are left and the fraction is dropped.
    EXPECT_EQ(garage->remainingMinutes(), 45);
    EXPECT_EQ(garage->garageLevel(), 0);
    // 44.5 and 45.5 add up to exactly 90, which puts the clock on the end time itself.
    minutesPass(45.5);
    EXPECT_EQ(garage->garageLevel(), 0) << "at the end time itself it still runs";
    minutesPass(0.01);
    // No frame runs in between: reading the level is what completes the upgrade, raises the stored
    // level and clears the end time.
    EXPECT_EQ(garage->garageLevel(), 1);
    EXPECT_FALSE(garage->isUpgrading());
    EXPECT_EQ(profile().getLong(GarageManager::upgradeKey, 0), LocalClock::maxTicks) << "the no-upgrade value, stored plainly";
    EXPECT_EQ(garage->getCurrentLevel()->maxVehicles, 4);
}

TEST_F(GarageTest, TooLittleMoneyOrTheLastLevelStartNothing) {
    // 100 is below the 5000 of the next level. The refusal must leave both the balance and the end
    // time alone.
    money->getMoney(MoneyType::Money).setValue(100);
    garage->startUpgrade();
    EXPECT_FALSE(garage->isUpgrading());
    EXPECT_EQ(balance(), 100);

    // Three levels are defined, so index 2 is the last. The 50000 set below would pay for any of
    // them, which leaves the level as the only reason to refuse.
    profile().setInt(GarageManager::levelKey, 2);
    money->getMoney(MoneyType::Money).setValue(50000);
    EXPECT_FALSE(garage->canUpgrade());
    EXPECT_EQ(garage->getNextLevel(), nullptr);
    garage->startUpgrade();
    EXPECT_FALSE(garage->isUpgrading());
    EXPECT_EQ(balance(), 50000) << "the last level costs nothing";
}

// Without an upgrade the end time is the far date: its minutes from now must not overflow, and a
// video that comes back after the upgrade ended must not start it "upgrading" again.
TEST_F(GarageTest, IdleMinutesDoNotOverflowAndAVideoAfterTheEndLeavesTheGarageIdle) {
    EXPECT_EQ(garage->remainingMinutes(), 0);
    garage->reduceUpgradeTime(30);
    EXPECT_FALSE(garage->isUpgrading()) << "a video with no upgrade running changes nothing";
    // The fallback equals the no-upgrade value, so this holds whether the key was never written or
    // was written with the far date.
    EXPECT_EQ(profile().getLong(GarageManager::upgradeKey, LocalClock::maxTicks), LocalClock::maxTicks);

    garage->startUpgrade();
    minutesPass(91);  // the upgrade ends while the video plays
    // The 90 minutes are over by now. The call has to complete the upgrade instead of storing a
    // new end time, which would make the finished garage busy again.
    garage->reduceUpgradeTime(30);
    EXPECT_FALSE(garage->isUpgrading());
    EXPECT_EQ(garage->garageLevel(), 1);
    EXPECT_EQ(garage->remainingMinutes(), 0);
}

TEST_F(GarageTest, AVideoCutsTheRunningUpgradeAndOnePastItsEndCompletesIt) {
    garage->startUpgrade();
    minutesPass(44.3);  // 45.7 minutes left
    EXPECT_EQ(garage->remainingMinutes(), 45);
    garage->reduceUpgradeTime(garage->watchVideoTimeReduction);
    // 45.7 minutes less the 30 of a video leave 15.7, read as 15.
    EXPECT_EQ(garage->remainingMinutes(), 15);
    minutesPass(5);
    // Cutting 30 from 10.7 puts the end before now, and the next read completes the level without
    // any time passing.
    garage->reduceUpgradeTime(30);  // 10.7 minutes left: the end passes
    EXPECT_EQ(garage->garageLevel(), 1);
    EXPECT_FALSE(garage->isUpgrading());
}

// A clock set back or forward moves "now", not what is stored; damaged stored dates mean no
// upgrade rather than one that never ends.
TEST_F(GarageTest, ClockChangesMoveNowButStoredDatesStaySound) {
    garage->startUpgrade();
    const Ticks end = garage->getUpgradeEndTime();
    // Only the source changes. The stored end stays where it was, so the wait grows by the whole
    // year: 525,600 minutes and the original 90.
    now -= 365 * LocalClock::ticksPerDay;  // the device clock set a year back
    EXPECT_EQ(garage->garageLevel(), 0);
    EXPECT_EQ(garage->getUpgradeEndTime(), end);
    EXPECT_EQ(garage->remainingMinutes(), 365 * 24 * 60 + 90);
    // 100 minutes after the start is past the 90 the upgrade takes, so it completes as if the
    // clock had never been moved.
    now = kNoon + 100 * LocalClock::ticksPerMinute;  // and forward again
    EXPECT_EQ(garage->garageLevel(), 1);

    // None of these has the top bits 10 of a stored local date: -1 and the last value begin with
    // 11, the middle one with 01.
    for (std::int64_t damaged : {std::int64_t(-1), std::int64_t(0x7FFFFFFFFFFFFFFF), static_cast<std::int64_t>(0xC000000000000005ull)}) {
        profile().setLong(GarageManager::upgradeKey, damaged);
        EXPECT_FALSE(garage->isUpgrading()) << damaged;
        EXPECT_EQ(garage->remainingMinutes(), 0) << damaged;
    }
    // A time far ahead plus minutes stays the far date instead of wrapping into the past.
    EXPECT_EQ(LocalClock::addMinutes(LocalClock::maxTicks - 10, 1e9), LocalClock::maxTicks);
    // The lower end is held as well: a large step back stops at tick 0 instead of going negative.
    EXPECT_EQ(LocalClock::addMinutes(5, -1e9), 0);
}

TEST_F(GarageTest, TheCompanyVehicleAndTheContractsVehicleTakeNoPlace) {
    // Three owned vehicles with the indices 0 to 2, against the two places of level 0.
    for (int i = 0; i < 3; ++i) {
        CargoHost::SetInfo set;
        set.ownIndex = i;
        set.id = "Set" + std::to_string(i);
        cargo->owned.push_back(set);
    }
    auto* registry = world.create("Companies")->addComponent<TransportCompanyRegistry>();
    (void)registry;
    // Despite its name the number counts the vehicles that take up a place, here all three. It
    // also shows that an unset company vehicle is not mistaken for index 0.
    EXPECT_EQ(garage->freeGarageSlots(), 3);
    EXPECT_FALSE(garage->hasFreeSpace()) << "3 vehicles in 2 places";
    // Index 0 becomes the company's vehicle and index 2, below, the contract's. Both drop out of
    // the count, which leaves 1 vehicle for 2 places.
    profile().setInt(TransportCompanyRegistry::vehicleKey, 0);
    auto c = gravelContract();
    c->vehicleIndex = 2;
    manager->actual = c;
    EXPECT_EQ(garage->freeGarageSlots(), 1);
    EXPECT_TRUE(garage->hasFreeSpace());
}

// ---- rewards ----------------------------------------------------------------------------------------

class RewardTest : public test::CareerFixture {
protected:
    void SetUp() override {
        CareerFixture::SetUp();
        // Items are the definitions on the templates of the folder "Items": the built-in ones and
        // two of the test's own that give one id twice.
        auto itemTemplate = [](const char* name, const char* sprite) {
            // Returns a factory that runs later, when the template is wanted. The two pointers are
            // captured by value because the outer parameters are gone by then; the literals they
            // point to live as long as the program.
            return [name, sprite] {
                engine::GameObject* g = engine::GameObject::createTemplate(name);
                auto* d = g->addComponent<ItemDefinition>();
                d->id = "TestKit";
                d->sprite = sprite;
                return g;
            };
        };
        engine::Resources::registerTemplate("Items/Test/A", itemTemplate("TestKitA", "Icons/Items/TestKit"));
        // The same id with another sprite: the icon checked below tells which of the two templates
        // was taken.
        engine::Resources::registerTemplate("Items/Test/B", itemTemplate("TestKitB", "Icons/Items/Other"));
        items = world.create("Items")->addComponent<ItemCatalog>();
        // The vehicle is in the catalogue but not owned, so a reward can name it and the grant
        // shows up as the first owned entry.
        cargo->catalogue.push_back({-1, "CityBus", "Metro (City 12)", false, {}, 0, 0, "", "Icons/Vehicles/CityBus"});
    }
    ItemCatalog* items = nullptr;
};

// The item string decides what a reward is: money, experience, a vehicle from the catalogue or an
// item. A name that fits none of them must grant no vehicle and still have a label.
TEST_F(RewardTest, EachKindOfRewardIsGrantedAndLabelled) {
    RewardInfo cash(MoneyType::Money, 500);
    EXPECT_EQ(cash.item, "Money");
    cash.grantReward();
    EXPECT_EQ(balance(), 10500);
    ASSERT_NE(analytics->last(engine::AnalyticsService::kEventEarnVirtualCurrency), nullptr);
    EXPECT_EQ(cash.rewardLabel(), MoneyRegistry::formatMoney(500, true));
    EXPECT_TRUE(cash.isValueReward());

    // 100 short of the next level: one level up and 20 left.
    levels->setLevel(1);
    // Asked after setLevel, because the amount needed depends on the level.
    const int need = levels->xpForNextLevel();
    levels->addXp(need - 100);
    RewardInfo xp("XP", 120);
    xp.grantReward();
    EXPECT_EQ(levels->getLevel(), 2);
    // 100 of the 120 complete the level and the remaining 20 count towards the next one.
    EXPECT_EQ(levels->getXp(), 20);
    EXPECT_EQ(xp.rewardLabel(), "120 xp");

    RewardInfo bus("CityBus", 1);
    bus.grantReward();
    ASSERT_EQ(cargo->owned.size(), 1u);
    EXPECT_EQ(cargo->owned[0].id, "CityBus");
    EXPECT_EQ(bus.rewardLabel(), "");
    EXPECT_EQ(bus.getIcon(), "Icons/Vehicles/CityBus");
    EXPECT_FALSE(bus.isValueReward());

    RewardInfo kits("TestKit", 3);
    kits.grantReward();
    kits.grantReward();
    // Item grants add up under a key made from the id: two times 3 gives 6.
    EXPECT_EQ(profile().getInt("Item_TestKit_count", 0), 6);
    EXPECT_EQ(kits.rewardLabel(), "x3");
    EXPECT_EQ(kits.getIcon(), "Icons/Items/TestKit") << "of the first template with the id";
    // A duplicate id is reported in the log and the catalogue goes on working with the first
    // definition.
    EXPECT_TRUE(world.logContains("Item id TestKit is given twice"));
    ASSERT_NE(items->findItem("RepairKit"), nullptr) << "the built-in items";
    EXPECT_EQ(RewardInfo("RepairKit", 1).getIcon(), "Icons/Items/RepairKit");

    RewardInfo unknown("NoSuchThing", 2);
    unknown.grantReward();
    EXPECT_EQ(cargo->owned.size(), 1u);
    EXPECT_EQ(unknown.rewardLabel(), "x2");
    EXPECT_EQ(unknown.getIcon(), "");
    EXPECT_EQ(items->findItem(""), nullptr);
}

TEST_F(RewardTest, SocialMediaUnlocksLiveInTheProfile) {
    auto* catalog = world.create("Social")->addComponent<SocialMediaCatalog>();
    catalog->infos = {{"Video", "Our channel", "https://example.org/video"}};
    EXPECT_EQ(catalog->findSocialMedia("Elsewhere"), nullptr);
    const SocialMediaInfo* info = catalog->findSocialMedia("Video");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->unlocked());
    // The entry is reached through a pointer to const. That works because the unlock is not kept
    // in the entry but written to the profile, under a key ending in its id.
    info->setUnlocked(true);
    EXPECT_TRUE(profile().getBool("SocialMediaUnlocked_Video", false));
}

// ---- roulette ---------------------------------------------------------------------------------------

const std::array<engine::Color, 3> kRarity{engine::Color(1, 1, 1, 1), engine::Color(0, 1, 0, 1), engine::Color(1, 0, 1, 1)};

// Builds one slot per weight with rewards of 100, 200 and so on. The numbering starts at 1, since
// the counter is raised while the reward is made and then stored in i.
std::vector<RouletteInfo> slots(std::initializer_list<float> weights) {
    std::vector<RouletteInfo> out;
    int i = 0;
    for (float w : weights) {
        RouletteInfo r;
        r.reward = RewardInfo(MoneyType::Money, 100 * ++i);
        r.chance = w;
        r.i = i;
        out.push_back(r);
    }
    return out;
}

TEST(RouletteTest, WeightsBecomeSharesWithRarityAndBagCounts) {
    auto infos = slots({60, 30, 9, 1});
    // The weights are divided by their sum, here 100, and each slot takes the colour of its
    // rarity. The bag is built from these shares, so this has to run first.
    Roulette::rescaleChances(infos, kRarity);
    const float shares[] = {0.6f, 0.3f, 0.09f, 0.01f};
    const char* keys[] = {"common", "common", "uncommon", "rare"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(infos[k].chance, shares[k], 1e-5f);
        EXPECT_STREQ(Roulette::rarityKey(Roulette::rarityOf(infos[k].chance)), keys[k]);
    }
    EXPECT_EQ(infos[3].color, kRarity[2]);
    EXPECT_EQ(infos[2].color, kRarity[1]);
    auto bag = Roulette::buildSpinBag(infos);
    std::map<int, int> counts;
    // The bag holds slot positions, counted from 0, with one entry for each percent: 60, 30, 9 and
    // 1 make a hundred.
    for (int e : bag) ++counts[e];
    EXPECT_EQ(counts[0], 60);
    EXPECT_EQ(counts[1], 30);
    EXPECT_EQ(counts[2], 9);
    EXPECT_EQ(counts[3], 1);

    // 4 of 1000 is 0.4 %, which would round to no entry at all and make the slot impossible to
    // win.
    auto tiny = slots({996, 4});
    Roulette::rescaleChances(tiny, kRarity);
    auto tinyBag = Roulette::buildSpinBag(tiny);
    EXPECT_EQ(std::count(tinyBag.begin(), tinyBag.end(), 1), 1) << "a slot of 0.4% is still in the bag once";
}

// Many spins of the strip: each slot wins about as often as its weight says.
TEST(RouletteTest, ManySpinsLandOnEachSlotAsOftenAsItsWeight) {
    // A fixed seed makes the 4000 spins the same on each run, so the check below cannot fail by
    // chance now and then.
    engine::Random::initState(1234);
    auto infos = slots({50, 30, 15, 5});
    Roulette::rescaleChances(infos, kRarity);
    const int spins = 4000;
    std::vector<int> wins(infos.size(), 0);
    RouletteStrip strip;
    for (int s = 0; s < spins; ++s) {
        strip.reset(Roulette::buildSpinBag(infos), 100.0f);
        // A spin: the speed falls off over three seconds from a peak between 900 and 1100.
        const float peak = engine::Random::range(900.0f, 1100.0f);
        const float dt = 1.0f / 60.0f;
        // The falling speed covers about one and a half times the peak, 1350 to 1650 units. With
        // tiles 120 apart that is some 11 to 14 tiles per spin.
        for (float t = 0; t < 3.0f; t += dt) strip.advance(peak * (1.0f - t / 3.0f) * dt);
        // selected() is a position among the tiles, not a slot. The tile found there names the
        // slot that won.
        ++wins[size_t(strip.tiles()[size_t(strip.selected())].slot)];
    }
    const double expected[] = {0.5, 0.3, 0.15, 0.05};
    for (size_t k = 0; k < infos.size(); ++k) {
        const double share = double(wins[k]) / spins;
        // Four standard deviations of a binomial share.
        const double sigma = std::sqrt(expected[k] * (1 - expected[k]) / spins);
        // For the first slot sigma is about 0.0079, so its share may lie within 0.037 of 0.5. The
        // added 0.005 leaves some room beyond pure chance.
        EXPECT_NEAR(share, expected[k], 4 * sigma + 0.005) << "slot " << k;
    }
}

TEST(RouletteTest, TheStripKeepsSeventeenTilesAndRefillsFromTheRight) {
    RouletteStrip strip;
    std::vector<int> bag(40);
    // Each bag entry holds its own position, so a tile's slot tells which entry it was filled
    // from.
    for (int i = 0; i < 40; ++i) bag[size_t(i)] = i;
    strip.reset(bag, 100.0f);
    ASSERT_EQ(strip.tiles().size(), 17u);
    // Eight tiles lie on either side of the centre one, 120 apart, so tile 0 starts at -960 and
    // takes the first bag entry.
    EXPECT_EQ(strip.tiles()[8].x, 0.0f);
    EXPECT_EQ(strip.tiles()[0].slot, 0);
    EXPECT_TRUE(strip.advance(70.0f)) << "the tile right of the centre is nearest now";
    // After 70 units tile 8 stands at -70 and tile 9 at 50, so tile 9 is the closer one.
    EXPECT_EQ(strip.selected(), 9);
    strip.advance(60.0f);  // the leftmost tile leaves the strip's left end
    EXPECT_EQ(strip.tiles()[0].slot, 17) << "it comes back with the next bag entry";
    // 130 units in all take the tile from -960 to -1090; going round by 17 spacings, 2040 units,
    // puts it at 950.
    EXPECT_NEAR(strip.tiles()[0].x, -8 * 120.0f - 130.0f + 17 * 120.0f, 1e-3f);
    // A long frame moving several tiles at once leaves them all within the strip.
    strip.advance(120.0f * 40);
    for (const auto& t : strip.tiles()) {
        // The allowed range runs from -960 up to but not including 1080. That is 2040 units,
        // exactly the 17 tiles.
        EXPECT_GE(t.x, -120.0f * 8);
        EXPECT_LT(t.x, 120.0f * 9);
    }
}

// Takes the injected clock and the profile from the garage tests, as a slot's expiry is a stored
// date too.
class RotatingSlotTest : public GarageTest {};

TEST_F(RotatingSlotTest, ARotatingSlotKeepsItsRewardUntilItExpiresAndSurvivesDamage) {
    RouletteInfo slot;
    slot.i = 2;
    // Counted in days, as the stored expiry checked below shows.
    slot.expireTime = 2.0f;
    slot.rewards = {RewardInfo(MoneyType::Money, 1), RewardInfo(MoneyType::Money, 2), RewardInfo(MoneyType::Money, 3)};
    const RewardInfo first = slot.getCurrentReward();
    const int ri = profile().getInt("Roulette_reward2", -1);
    ASSERT_GE(ri, 0);
    // The rewards count 1, 2, 3 in list order, so the amount gives away the index that was picked.
    EXPECT_EQ(first.count, ri + 1);
    Ticks stored = 0;
    ASSERT_TRUE(LocalClock::read(profile().getLong("Roulette_expire_t2", 0), stored));
    EXPECT_EQ(stored, kNoon + 2 * LocalClock::ticksPerDay);

    // A later run before the expiry: the same reward.
    minutesPass(60 * 24);
    RouletteInfo again = slot;
    // Resets the copy, so that nothing the first slot remembers is carried over. The same reward
    // can then only come from the index in the profile, after one of its two days.
    again = RouletteInfo{};
    again.i = 2;
    again.expireTime = 2.0f;
    again.rewards = slot.rewards;
    EXPECT_EQ(again.getCurrentReward().count, first.count);

    // A stored index beyond the list (the list shrank) is picked anew instead of read past its end.
    profile().setInt("Roulette_reward2", 7);
    RouletteInfo shrunk;
    shrunk.i = 2;
    shrunk.rewards = {RewardInfo(MoneyType::Money, 9)};
    EXPECT_EQ(shrunk.getCurrentReward().count, 9);
    // The new pick is written back over the 7. With a single reward in the list, index 0 is the
    // only one possible.
    EXPECT_EQ(profile().getInt("Roulette_reward2", -1), 0);
}

}  // namespace
