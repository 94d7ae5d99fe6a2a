/*
 * Checks how a currency balance is read, changed, stored, reported and shown. Each test changes a
 * balance through a MoneyInfo found by type in the registry, then reads the result back from the
 * balance, the profile store, the career host's messages, the analytics events, the world's log or
 * a label. The entry supplies a start value while the profile supplies the stored balance, so
 * swapping the profile changes what the same entry reads. The fixture puts profile, analytics and
 * career host in place before the registry, since paying and earning reach all three.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "career/CareerHost.h"
#include "tests/support/FakeHosts.h"
#include "core/runtime/HostRegistry.h"
#include "career/MoneyLabel.h"
#include "career/MoneyRegistry.h"
#include "career/PriceLabel.h"
#include "core/persistence/ProfileManager.h"
#include "engine/services/FakeAnalytics.h"
#include "engine/services/ServiceRegistry.h"
#include "tests/support/TestWorld.h"
#include "core/text/Localization.h"

using engine::AnalyticsService;

namespace {

// An analytics client whose every call fails.
class BrokenAnalytics final : public AnalyticsService {
public:
    void initialize(const engine::AnalyticsConfig&) override {}
    // The callback is dropped, so a caller waiting for the status never gets an answer from this
    // client.
    void checkDependencies(std::function<void(engine::AnalyticsStatus)>) override {}
    // Overriding one logEvent hides the base class's other overloads of that name; the using
    // declaration below brings them back.
    void logEvent(std::string_view, std::vector<engine::AnalyticsParameter>) override {
        throw std::runtime_error("analytics offline");
    }
    using AnalyticsService::logEvent;
};

// Gives each test a fresh profile holding no balances, with 10000 Money and 25 Gems as start
// values. The analytics and the career host are fakes that record what reaches them.
class MoneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The money symbol is kept from its first use, so the language is settled here before any
        // test formats an amount.
        Localization::reset();
        ASSERT_TRUE(Localization::setLanguage("en"));
        auto* m = world.create("Profiles")->addComponent<ProfileManager>();
        std::filesystem::create_directories(world.dataDir() / "Profile 1");
        profile = std::make_shared<ProfileStore>((world.dataDir() / "Profile 1").string());
        // The store is handed straight to the manager, so no test has to step the world through
        // choosing a profile.
        m->profile = profile;
        engine::ServiceRegistry::get().analytics = analytics;
        career = &test::installHost<CareerHost, test::FakeCareerHost>();

        registry = world.create("Economy")->addComponent<MoneyRegistry>();
        // The last number of each entry is the start value, read for as long as the profile holds
        // no balance for that currency.
        registry->moneys = {{MoneyType::Money, "Money", "", 10000}, {MoneyType::Gems, "Gems", "", 25}};
    }
    void TearDown() override {
        Localization::reset();
    }
    // Looks the currency up on each call, so tests hold no reference across a change of the
    // registry's list.
    const MoneyInfo& money() { return registry->getMoney(MoneyType::Money); }

    // Declared first and therefore destroyed last, after the shared profile and analytics below
    // have been released.
    test::TestWorld world;
    std::shared_ptr<ProfileStore> profile;
    // Shared with the service registry, so a test can still read the recorded events here.
    std::shared_ptr<engine::FakeAnalytics> analytics = std::make_shared<engine::FakeAnalytics>();
    // This pointer and the next one do not own what they point to; the fixture never deletes them.
    test::FakeCareerHost* career = nullptr;
    MoneyRegistry* registry = nullptr;
};

}  // namespace

TEST_F(MoneyTest, AFreshProfileReadsTheStartValueAndBalancesAreStoredMasked) {
    EXPECT_EQ(money().value(), 10000);
    EXPECT_EQ(registry->getMoney(MoneyType::Gems).value(), 25);

    money().setValue(1234);
    EXPECT_EQ(money().value(), 1234);
    // Read past MoneyInfo to get the raw stored number. It is the balance minus storedOffset, so
    // adding the offset gives back 1234. The sum is done unsigned because it may wrap, which is
    // undefined for a signed int.
    int stored = profile->getInt("Money", 0);
    EXPECT_NE(stored, 1234);
    EXPECT_EQ(static_cast<std::uint32_t>(stored) + MoneyInfo::storedOffset, 1234u);

    // The balance survives the profile file.
    profile->save();
    // A second store on the same folder has to read the file, while the first one could answer
    // from memory. Gems were never set, so they still read their start value afterwards.
    auto reloaded = std::make_shared<ProfileStore>(profile->folder);
    ProfileManager::instance->profile = reloaded;
    EXPECT_EQ(money().value(), 1234);
    EXPECT_EQ(registry->getMoney(MoneyType::Gems).value(), 25);

    // A balance decoding below the floor reads as the floor.
    money().setValue(-5000);
    // The floor is applied on reading: setValue accepts -5000 and value() answers -1000.
    EXPECT_EQ(money().value(), -1000);
    // Earning past the 32-bit range holds the balance at its top instead of wrapping to a debt, and
    // a loss past the bottom holds it at the floor.
    money().setValue(INT_MAX);
    // Wrapped, 2147483647 + 1 would become -2147483648 and then read as the floor of -1000,
    // turning the largest fortune into a debt.
    money().earn(1);
    EXPECT_EQ(money().value(), INT_MAX);
    money().earn(INT_MAX);
    EXPECT_EQ(money().value(), INT_MAX);
    money().setValue(-900);
    // The other direction: -900 + INT_MIN is -2147484548, which would wrap to a fortune of
    // 2147482748.
    money().earn(INT_MIN);
    EXPECT_EQ(money().value(), -1000);
}

TEST_F(MoneyTest, WithoutAProfileTheStartValueShowsAndNothingIsStored) {
    // Only the manager's pointer is cleared; the fixture keeps the store itself alive.
    ProfileManager::instance->profile.reset();
    EXPECT_EQ(money().value(), 10000);
    money().setValue(5);
    // The 5 is dropped and not kept in memory, so the start value still shows. The log line is the
    // only trace of the call.
    EXPECT_EQ(money().value(), 10000);
    EXPECT_TRUE(world.logContains("No profile loaded: the Money balance is not stored"));
}

TEST_F(MoneyTest, SpendingPaysOnlyWhatTheBalanceCovers) {
    struct Case {
        int balance;
        int amount;
        bool paid;
        int after;
    };
    // The edges: paying the exact balance is allowed, one more is refused, an amount of 0 is
    // covered by a balance of 0, and a debt of 20 covers nothing.
    const Case cases[] = {{500, 500, true, 0}, {500, 501, false, 500}, {500, 1, true, 499}, {0, 0, true, 0}, {-20, 1, false, -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.amount));
        money().setValue(c.balance);
        career->messages.clear();
        analytics->events.clear();

        // canAfford leaves the balance alone but does tell the player about a refusal, so it is
        // more than a silent query.
        EXPECT_EQ(money().canAfford(c.amount), c.paid);
        EXPECT_EQ(money().value(), c.balance);
        EXPECT_EQ(career->messages.size(), c.paid ? 0u : 1u);

        // Cleared again so that the count below belongs to spend alone: a refused spend must show
        // its message once, not twice.
        career->messages.clear();
        EXPECT_EQ(money().spend(c.amount, "Fuel"), c.paid);
        EXPECT_EQ(money().value(), c.after);
        if (c.paid) {
            EXPECT_TRUE(career->messages.empty());
            // A reason without an item name sends two events, the purchase and the spend. A
            // refused payment sends none.
            EXPECT_EQ(analytics->events.size(), 2u);
        } else {
            ASSERT_EQ(career->messages.size(), 1u);
            EXPECT_EQ(career->messages[0], "You don't have enough money.");
            EXPECT_TRUE(analytics->events.empty());
        }
    }
}

TEST_F(MoneyTest, ASpendReportsThePurchaseThenTheSpend) {
    ASSERT_TRUE(money().spend(300, "Fuel"));
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, "BuyItem");
    // No item name was given, so the reason stands in for it in the purchase event.
    EXPECT_EQ(analytics->events[0].value(AnalyticsService::kParameterItemName), "Fuel");
    const auto& spent = analytics->events[1];
    EXPECT_EQ(spent.name, AnalyticsService::kEventSpendVirtualCurrency);
    ASSERT_EQ(spent.parameters.size(), 3u);
    EXPECT_EQ(spent.parameters[0].name, AnalyticsService::kParameterItemName);
    EXPECT_EQ(spent.parameters[1].name, AnalyticsService::kParameterVirtualCurrencyName);
    EXPECT_EQ(spent.parameters[2].name, AnalyticsService::kParameterValue);
    EXPECT_EQ(spent.value(AnalyticsService::kParameterItemName), "Fuel");
    EXPECT_EQ(spent.value(AnalyticsService::kParameterVirtualCurrencyName), "Money");
    EXPECT_EQ(spent.value(AnalyticsService::kParameterValue), "300");
    EXPECT_TRUE(world.logContains("Analytics BuyItem: Fuel"));
    EXPECT_TRUE(world.logContains("Analytics SpentVirtualCurrency: Money Fuel = 300"));

    // An item name names the purchase; the reason tags the spend.
    analytics->events.clear();
    ASSERT_TRUE(money().spend(100, "VehicleMods", "Red paint"));
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].value(AnalyticsService::kParameterItemName), "Red paint");
    EXPECT_EQ(analytics->events[1].value(AnalyticsService::kParameterItemName), "VehicleMods");

    // An item without a reason is a purchase without a spend event; neither sends nothing but pays.
    analytics->events.clear();
    ASSERT_TRUE(money().spend(10, {}, "Horn"));
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "BuyItem");
    analytics->events.clear();
    ASSERT_TRUE(money().spend(50));
    EXPECT_TRUE(analytics->events.empty());
    // 10000 - 300 - 100 - 10 - 50 leaves 9540: all four payments were taken, whichever events they
    // sent.
    EXPECT_EQ(money().value(), 10000 - 300 - 100 - 10 - 50);
}

TEST_F(MoneyTest, EarningAddsAndReports) {
    const MoneyInfo& gems = registry->getMoney(MoneyType::Gems);
    gems.earn(500);
    EXPECT_EQ(gems.value(), 525);
    EXPECT_TRUE(world.logContains("Analytics EarnVirtualCurrency: Gems 500"));
    // last() gives a null pointer when no such event was sent, so it is checked before its
    // parameters are read.
    const auto* e = analytics->last(AnalyticsService::kEventEarnVirtualCurrency);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->parameters.size(), 2u);
    EXPECT_EQ(e->value(AnalyticsService::kParameterVirtualCurrencyName), "Gems");
    EXPECT_EQ(e->value(AnalyticsService::kParameterValue), "500");

    // A contract given up early earns a negative amount.
    money().earn(-120);
    // 10000 - 120 = 9880; earn takes the sign as it comes and does not refuse a loss.
    EXPECT_EQ(money().value(), 9880);
}

TEST_F(MoneyTest, AnalyticsFailuresNeverStopAPayment) {
    engine::ServiceRegistry::get().analytics = std::make_shared<BrokenAnalytics>();
    EXPECT_TRUE(money().spend(400, "GarageUpgrade"));
    EXPECT_EQ(money().value(), 9600);
    money().earn(100);
    EXPECT_EQ(money().value(), 9700);
    // The spend tries two events and the earning one, making three failures. Each is caught on its
    // own: a failed purchase event does not keep the spend event from being tried.
    EXPECT_EQ(world.log().count("analytics offline"), 3);
}

TEST_F(MoneyTest, MoneyTextHasGroupsTwoDecimalsAndTheTranslatedSymbol) {
    struct Case {
        float amount;
        const char* withSymbol;
        const char* plain;
    };
    // 0.125 is exact in binary, so it is a true half and rounds to 0.13. The float nearest to 1e20
    // is 100000002004087734272, which is too large for a 64-bit integer, so the whole part cannot
    // be formatted through one.
    const Case cases[] = {
        {1234, "$1,234.00", "1,234.00"},
        {-50, "-$50.00", "-50.00"},
        {0, "$0.00", "0.00"},
        {999, "$999.00", "999.00"},
        {1000, "$1,000.00", "1,000.00"},
        {0.125f, "$0.13", "0.13"},           // an exact half rounds away from zero
        {-0.125f, "-$0.13", "-0.13"},
        {2.675f, "$2.67", "2.67"},           // the float is just below 2.675
        {-0.001f, "$0.00", "0.00"},          // rounds to zero: no sign
        {1234567.5f, "$1,234,567.50", "1,234,567.50"},
        {-2147483648.0f, "-$2,147,483,648.00", "-2,147,483,648.00"},
        {1e20f, "$100,000,002,004,087,734,272.00", "100,000,002,004,087,734,272.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(MoneyRegistry::formatMoney(c.amount, true), c.withSymbol);
        EXPECT_EQ(MoneyRegistry::formatMoney(c.amount, false), c.plain);
    }
    // The symbol is translated once: a later language change does not reach it.
    ASSERT_TRUE(Localization::setLanguage("pt"));
    EXPECT_EQ(MoneyRegistry::formatMoney(5, true), "$5.00");
}

TEST_F(MoneyTest, TheSymbolIsInTheLanguageOfItsFirstUse) {
    // SetUp chose English but formatted nothing, so this is still ahead of the first use. Only the
    // symbol follows the language; the commas and the decimal point stay.
    ASSERT_TRUE(Localization::setLanguage("pt"));
    EXPECT_EQ(MoneyRegistry::formatMoney(1500, true), "R$1,500.00");
}

TEST_F(MoneyTest, LabelsShowPricesAndBalances) {
    EXPECT_EQ(PriceLabel::priceText(0), "Free");
    EXPECT_EQ(PriceLabel::priceText(1500), "$1,500.00");
    auto* price = world.create("Price")->addComponent<PriceLabel>();
    std::string priceShown;
    price->valueText = [&](const std::string& t) { priceShown = t; };
    price->setPrice(0);
    EXPECT_EQ(priceShown, "Free");

    auto* label = world.create("Balance")->addComponent<MoneyLabel>();
    std::vector<std::string> writes;
    // Records each write, so the test sees how often the label writes as well as what it shows.
    label->text = [&](const std::string& t) { writes.push_back(t); };
    world.step(5);
    // Five steps give one write: the label writes on its first step and then only when the balance
    // has changed.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], "$10,000.00");
    money().earn(250);
    world.step(3);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], "$10,250.00");

    // The developer shortcut needs the developer flag.
    label->press();
    // Without the flag the press changes nothing.
    EXPECT_EQ(money().value(), 10250);
    test::installDeveloperMode();
    analytics->events.clear();
    label->press();
    // The press adds 100000 to the 10250 and reports no earning, so developer money stays out of
    // the analytics.
    EXPECT_EQ(money().value(), 110250);
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(MoneyTest, CurrenciesComeFromTheRegistryByType) {
    registry->moneys.push_back({MoneyType::Money, "Money2", "", 7});
    // Of two entries with the same type the later one is used. The load type table in
    // ContractPricing does the opposite and keeps the first.
    EXPECT_EQ(registry->getMoney(MoneyType::Money).id, "Money2");
    EXPECT_THROW(registry->getMoney(MoneyType::None), std::out_of_range);

    // Loading the resource replaces the list, so the Money2 entry pushed above is gone.
    ASSERT_TRUE(registry->configure("Career/Currencies"));
    EXPECT_EQ(registry->getMoney(MoneyType::Money).id, "Money");
    EXPECT_EQ(registry->getMoney(MoneyType::Money).value(), 10000);
    EXPECT_EQ(registry->getMoney(MoneyType::Gems).id, "Gems");
    EXPECT_EQ(MoneyRegistry::instance, registry);
}
