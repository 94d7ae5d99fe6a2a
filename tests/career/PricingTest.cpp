/*
 * Checks the arithmetic that turns a load type, an amount and a distance into a contract price,
 * and the way back from a price to an amount. ContractPricing looks each type up in a table built
 * from its infos list at the first lookup, so a test that changes the list must do so before
 * asking anything. The fixture fills in four types with easy numbers, while the last tests load
 * tables through configure. Amounts are in units of bulk unless a name says weight, and weights
 * are in tonnes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "career/ContractPricing.h"
#include "engine/io/FileSystem.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"
#include "core/text/Localization.h"

namespace {

// bulkWeight is the kilograms in one unit of bulk. Each travel has two limits, tonnes and units of
// bulk, and both are 30 unless given.
LoadTypeInfo entry(LoadType type, float priceFactor, float bulkWeight, float travelWeight = 30, float travelBulk = 30) {
    LoadTypeInfo i;
    i.type = type;
    i.showName = "load_" + loadTypeName(type);
    i.priceFactor = priceFactor;
    i.bulkWeight = bulkWeight;
    i.oneTravelWeight = travelWeight;
    i.oneTravelBulk = travelBulk;
    return i;
}

// The four types cover the different cases: weight and bulk limits that agree, limits where either
// one is the smaller, and types counted whole or not.
class PricingTest : public ::testing::Test {
protected:
    void SetUp() override {
        pricing = world.create("Pricing")->addComponent<ContractPricing>();
        // Each contract level adds this much to the budget, so level 3 is worth 7500 more than
        // level 0.
        pricing->priceLevelFactor = 2500;
        pricing->infos = {
            entry(LoadType::Gravel, 1.0f, 1000),
            entry(LoadType::Passanger, 0.5f, 80, 30, 40),  // 375 fit by weight, 40 seats
            entry(LoadType::Car, 3.0f, 1500, 20, 8),       // 13.3 by weight, 8 places
            entry(LoadType::Sawdust, 0.4f, 1250),          // 24 by weight
        };
    }

    test::TestWorld world;
    ContractPricing* pricing = nullptr;
};

}  // namespace

TEST_F(PricingTest, WeightAndBulkConvertBothWays) {
    struct Case {
        LoadType type;
        float tonnes;
        float bulk;
    };
    // Bulk is tonnes x 1000 / bulkWeight: 2.5 tonnes of sawdust at 1250 kg a unit make 2 units,
    // and 0.8 tonnes of passengers at 80 kg make 10.
    const Case cases[] = {
        {LoadType::Gravel, 30, 30}, {LoadType::Sawdust, 2.5f, 2}, {LoadType::Passanger, 0.8f, 10},
        {LoadType::Car, 3, 2},      {LoadType::Gravel, 0, 0},     {LoadType::Sawdust, 17.3f, 13.84f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(loadTypeName(c.type) + " " + std::to_string(c.tonnes));
        EXPECT_FLOAT_EQ(pricing->bulkForWeight(c.type, c.tonnes), c.bulk);
        EXPECT_FLOAT_EQ(pricing->weightOfBulk(c.type, c.bulk), c.tonnes);
        EXPECT_FLOAT_EQ(pricing->weightOfBulk(c.type, pricing->bulkForWeight(c.type, c.tonnes)), c.tonnes);
    }
}

TEST_F(PricingTest, TravelsTakeTheSmallerLimitAndCountWholeTravels) {
    // The capacity is in units of bulk, so the weight limit is converted before the two are
    // compared: 30 tonnes of sawdust at 1250 kg are 24 units, below its bulk limit of 30.
    EXPECT_FLOAT_EQ(pricing->travelCapacity(LoadType::Gravel), 30);
    EXPECT_FLOAT_EQ(pricing->travelCapacity(LoadType::Passanger), 40);
    EXPECT_FLOAT_EQ(pricing->travelCapacity(LoadType::Car), 8);
    EXPECT_FLOAT_EQ(pricing->travelCapacity(LoadType::Sawdust), 24);

    struct Count {
        float amount;
        int travels;
        bool lastFullEnough;
    };
    // Gravel: 30 a travel; the last travel must carry more than 9.
    const Count gravel[] = {
        {30, 1, false}, {30.001f, 2, false}, {45, 2, true}, {39, 2, false},
        {39.5f, 2, true}, {60, 2, false},    {0, 0, false}, {5, 1, false},
    };
    for (const auto& c : gravel) {
        SCOPED_TRACE(c.amount);
        // A started travel counts as a whole one, so 30.001 already needs two, while an amount of
        // 0 needs none.
        EXPECT_EQ(pricing->travelCount(LoadType::Gravel, c.amount), c.travels);
        // Looks at what is left after the full travels: 39 leaves exactly 9, which is not enough,
        // and 39.5 leaves 9.5, which is. An even 30 or 60 leaves nothing and answers false.
        EXPECT_EQ(pricing->lastTravelFullEnough(LoadType::Gravel, c.amount), c.lastFullEnough);
    }
}

TEST_F(PricingTest, PricesFollowDistanceAmountAndTypeFactor) {
    // 30 x 100^0.8 x 45 x 1.
    EXPECT_NEAR(pricing->contractPrice(LoadType::Gravel, 45, 100), 30.0 * std::pow(100.0, 0.8) * 45.0, 0.05);
    // A written-out number beside the formula: 100^0.8 is about 39.81, and 30 x 39.81 x 45 comes
    // to about 53744.
    EXPECT_NEAR(pricing->contractPrice(LoadType::Gravel, 45, 100), 53744, 1);
    EXPECT_FLOAT_EQ(pricing->distanceFactor(100), std::pow(100.0f, 0.8f));
    EXPECT_FLOAT_EQ(pricing->contractPrice(LoadType::Sawdust, 10, 50), 30 * std::pow(50.0f, 0.8f) * 10 * 0.4f);

    // Passengers and cars are counted whole, halves to the even neighbour; bulk is not rounded.
    struct Rounded {
        LoadType type;
        float amount;
        float counted;
    };
    const Rounded rounded[] = {
        {LoadType::Passanger, 2.5f, 2}, {LoadType::Passanger, 3.5f, 4}, {LoadType::Passanger, -2.5f, -2},
        {LoadType::Passanger, 2.6f, 3}, {LoadType::Car, 2.5f, 2},       {LoadType::Car, 0.4f, 0},
        {LoadType::Gravel, 2.5f, 2.5f}, {LoadType::Sawdust, 3.5f, 3.5f},
    };
    for (const auto& r : rounded) {
        SCOPED_TRACE(loadTypeName(r.type) + " " + std::to_string(r.amount));
        EXPECT_FLOAT_EQ(ContractPricing::countedAmount(r.type, r.amount), r.counted);
        // contractPrice does the counting itself, so callers may pass 2.5 passengers and are
        // charged for 2.
        EXPECT_FLOAT_EQ(pricing->contractPrice(r.type, r.amount, 100), pricing->contractPrice(r.type, r.counted, 100));
    }

    EXPECT_FLOAT_EQ(pricing->levelBudget(0), 10000);
    EXPECT_FLOAT_EQ(pricing->levelBudget(3), 17500);
}

TEST_F(PricingTest, AmountsForPricesInvertThePrice) {
    const LoadType types[] = {LoadType::Gravel, LoadType::Passanger, LoadType::Car, LoadType::Sawdust};
    // Whole amounts, so that types counted whole come back unchanged, and none above 199, where
    // the curve ends.
    const float amounts[] = {1, 7, 45, 150, 199};
    const float distances[] = {3, 100, 537.5f};
    for (LoadType t : types)
        for (float a : amounts)
            for (float d : distances) {
                SCOPED_TRACE(loadTypeName(t) + " " + std::to_string(a) + " at " + std::to_string(d));
                float back = pricing->amountForPrice(t, pricing->contractPrice(t, a, d), d);
                // Whole types must match exactly, because rounding to a whole number removes the
                // float error of the round trip. The others may differ in the last bits.
                if (t == LoadType::Passanger || t == LoadType::Car) EXPECT_EQ(back, a);
                else EXPECT_FLOAT_EQ(back, a);
            }

    // The curve holds at 0 and 199 units.
    float d = 100;
    // The price of 250 units cannot be inverted, since the answer stops at 199.
    EXPECT_EQ(pricing->amountForPrice(LoadType::Gravel, pricing->contractPrice(LoadType::Gravel, 250, d), d), 199);
    EXPECT_EQ(pricing->amountForPrice(LoadType::Car, 1e12f, d), 199);
    // A negative price gives no load at all, not a negative one.
    EXPECT_EQ(pricing->amountForPrice(LoadType::Gravel, -5000, d), 0);
    EXPECT_EQ(pricing->amountForPrice(LoadType::Gravel, 0, d), 0);
    EXPECT_FLOAT_EQ(pricing->amountOnCurve(LoadType::Sawdust, 2), 5);
    EXPECT_EQ(pricing->amountOnCurve(LoadType::Sawdust, 100), 199);
}

TEST_F(PricingTest, RandomAmountsAreWorthThreeQuartersToOneAndAHalfBudgets) {
    const float d = 100;
    float budget = pricing->levelBudget(2);
    // Start values outside the expected prices, so the first draw replaces both.
    float low = 1e9f, high = 0;
    for (int i = 0; i < 300; ++i) {
        // One unit of gravel over 100 km costs about 1194, so the budget of 15000 asks for roughly
        // 9.4 to 18.8 units. That is far below 199, so the end of the curve does not distort the
        // range, and gravel is not rounded either.
        float amount = pricing->randomAmountForLevel(LoadType::Gravel, 2, d);
        float price = pricing->contractPrice(LoadType::Gravel, amount, d);
        low = std::min(low, price);
        high = std::max(high, price);
    }
    // The price has passed through an inversion and back, so the bounds leave a little room for
    // float rounding.
    EXPECT_GE(low, 0.75f * budget * 0.9999f);
    EXPECT_LE(high, 1.5f * budget * 1.0001f);
    // The draws spread over the range rather than sitting on one value.
    EXPECT_GT(high - low, 0.5f * budget);
}

TEST_F(PricingTest, AmountLabels) {
    // The label cuts the fraction off, while the price rounds: 7.99 passengers show as 7 but are
    // charged as 8.
    EXPECT_EQ(pricing->amountLabel(LoadType::Passanger, 7.99f), "7 P");
    EXPECT_EQ(pricing->amountLabel(LoadType::Passanger, 12.9f), "12 P");
    // Other types show their weight, not their bulk: 2 units at 1250 kg are 2.5 tonnes.
    EXPECT_EQ(pricing->amountLabel(LoadType::Sawdust, 2), "2.5 T");
    EXPECT_EQ(pricing->amountLabel(LoadType::Gravel, 0), "0.0 T");
    EXPECT_EQ(pricing->amountLabel(LoadType::Gravel, 1234.56f), "1234.6 T");
    // Cars are priced by whole pieces but labelled by weight, 3 x 1.5 tonnes.
    EXPECT_EQ(pricing->amountLabel(LoadType::Car, 3), "4.5 T");
}

TEST_F(PricingTest, ATypeWithoutAnEntryIsAnError) {
    // The plain lookup answers a missing type with a null pointer, which callers can test for. The
    // calculations below have no usable answer and throw instead.
    EXPECT_EQ(pricing->loadTypeInfo(LoadType::Diesel), nullptr);
    EXPECT_EQ(pricing->loadTypeInfo(static_cast<LoadType>(77)), nullptr);
    EXPECT_THROW(pricing->weightOfBulk(LoadType::Diesel, 1), std::out_of_range);
    EXPECT_THROW(pricing->bulkForWeight(LoadType::Diesel, 1), std::out_of_range);
    EXPECT_THROW(pricing->contractPrice(LoadType::Diesel, 1, 10), std::out_of_range);
    EXPECT_THROW(pricing->amountForPrice(LoadType::Diesel, 1, 10), std::out_of_range);
    EXPECT_THROW(pricing->travelCount(LoadType::Diesel, 1), std::out_of_range);
    EXPECT_THROW(pricing->amountLabel(LoadType::Diesel, 1), std::out_of_range);
    try {
        pricing->weightOfBulk(static_cast<LoadType>(77), 1);
    } catch (const std::out_of_range& e) {
        // The value 77 has no name in the enum, so the message has to carry the number.
        EXPECT_NE(std::string(e.what()).find("load type 77"), std::string::npos);
    }
}

TEST_F(PricingTest, TheTableIsBuiltOnFirstLookupAndKeepsTheFirstOfTwoEntries) {
    pricing->infos.push_back(entry(LoadType::Gravel, 9.0f, 500));
    // This is the first lookup, so the table is built here and the duplicate is logged here. The
    // first entry gives 1 tonne a unit; the second would give 0.5.
    EXPECT_FLOAT_EQ(pricing->weightOfBulk(LoadType::Gravel, 1), 1.0f);
    EXPECT_TRUE(world.logContains("Load type Gravel has two entries; the first one is used"));
    // Later changes of the list are not seen.
    pricing->infos.clear();
    ASSERT_NE(pricing->loadTypeInfo(LoadType::Car), nullptr);
    EXPECT_FLOAT_EQ(pricing->loadTypeInfo(LoadType::Car)->priceFactor, 3.0f);
}

TEST_F(PricingTest, WakingLogsWhatAFullTravelPays) {
    auto* o = world.create("Configured");
    // Inactive while the component is added, so that it wakes only after its list is filled;
    // otherwise there would be no types to log.
    o->setActive(false);
    auto* p = o->addComponent<ContractPricing>();
    p->infos = {entry(LoadType::Gravel, 1.0f, 1000), entry(LoadType::Passanger, 0.5f, 80, 30, 40)};
    o->setActive(true);
    // The component that wakes last takes over as the instance from the fixture's one.
    EXPECT_EQ(ContractPricing::instance, p);
    // The logged price is for one full travel over 100 km: 30 units of gravel, or 40 passengers,
    // whose limit is the seats and not the weight.
    std::string gravel = "Gravel: " + engine::Log::concat(p->contractPrice(LoadType::Gravel, 30, 100)) + " 30.0 T";
    std::string bus = "Passanger: " + engine::Log::concat(p->contractPrice(LoadType::Passanger, 40, 100)) + " 40 P";
    EXPECT_TRUE(world.logContains(gravel)) << gravel;
    EXPECT_TRUE(world.logContains(bus)) << bus;
}

TEST_F(PricingTest, TheShippedTableCoversEveryLoadType) {
    ASSERT_TRUE(Localization::setLanguage("en"));
    // Loaded before the first lookup; the fixture's four entries are replaced.
    ASSERT_TRUE(pricing->configure("Career/ContractPricing"));
    // Starts at 1 to pass over None, which has no entry, as checked after the loop.
    for (int t = 1; t < loadTypeCount; ++t) {
        auto type = static_cast<LoadType>(t);
        SCOPED_TRACE(loadTypeName(type));
        const LoadTypeInfo* info = pricing->loadTypeInfo(type);
        ASSERT_NE(info, nullptr);
        // translate gives the key back when it has no text for it, so a different result means the
        // name is translated.
        EXPECT_NE(Localization::translate(info->showName), info->showName);
        EXPECT_GT(pricing->travelCapacity(type), 0);
        // A level-0 contract over 100 km is at least one unit and within the curve.
        float amount = pricing->amountForPrice(type, pricing->levelBudget(0), 100);
        // Below 1 the cheapest contract would be for less than one piece; at the end of the curve
        // the amount would be cut and no longer worth its budget.
        EXPECT_GE(amount, 1);
        EXPECT_LT(amount, ContractPricing::maxCurveAmount);
    }
    EXPECT_EQ(pricing->loadTypeInfo(LoadType::None), nullptr);
    Localization::reset();
}

TEST_F(PricingTest, ABadTableIsRefusedAndTheSettingsStay) {
    test::TempDir data;
    // Lets the names below, such as Bad/Zero, resolve to json files in the temporary folder.
    engine::Resources::addFileRoot(data.path());
    std::filesystem::create_directories(data / "Bad");
    struct Case {
        const char* file;
        const char* json;
        const char* message;
    };
    // Zero and NoList also carry a priceFactor of 99, so they show that a good value in a refused
    // file is not taken over. A bulkWeight of 0 has to be refused because weights are divided by
    // it.
    const Case cases[] = {
        {"Zero", R"({"priceFactor": 99, "loadTypes": [{"type": "Sand", "showName": "s", "bulkWeight": 0}]})",
         "Sand needs a bulkWeight above 0"},
        {"Unknown", R"({"loadTypes": [{"type": "Coal", "showName": "c", "bulkWeight": 1000}]})", "unknown load type 'Coal'"},
        {"Twice", R"({"loadTypes": [{"type": "Sand", "showName": "s", "bulkWeight": 1000},
                                   {"type": "Sand", "showName": "s", "bulkWeight": 900}]})", "Sand is listed twice"},
        {"NoList", R"({"priceFactor": 99})", "Invalid contract pricing 'Bad/NoList'"},
        {"WrongType", R"({"priceFactor": "high", "loadTypes": []})", "Invalid contract pricing 'Bad/WrongType'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        engine::FileSystem::writeAllText(data / (std::string("Bad/") + c.file + ".json"), c.json);
        EXPECT_FALSE(pricing->configure(std::string("Bad/") + c.file));
        EXPECT_TRUE(world.logContains(c.message));
        // Still the value from before the call: a file is applied completely or not at all.
        EXPECT_FLOAT_EQ(pricing->priceFactor, 30);
        EXPECT_EQ(pricing->infos.size(), 4u);
    }
    EXPECT_FALSE(pricing->configure("Bad/Missing"));
    EXPECT_TRUE(world.logContains("Invalid contract pricing 'Bad/Missing': not found; keeping the current settings"));
    // The earlier entries still answer after all the refusals: 2 units of sawdust weigh 2.5
    // tonnes.
    EXPECT_FLOAT_EQ(pricing->weightOfBulk(LoadType::Sawdust, 2), 2.5f);
}
