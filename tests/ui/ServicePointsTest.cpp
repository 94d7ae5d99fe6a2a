// The prices the service points ask: fuel by the litre, the winch by the kilometre, and the paint
// text of the showroom.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"
#include "ui/services/RefuelDialog.h"
#include "ui/services/VehicleShowroom.h"
#include "ui/services/WinchService.h"

namespace {

TEST(ServicePointsTest, RefuelPricesRoundUpButNeverPastAnExactProductNorBelowZero) {
    struct Case {
        float price, litres;
        int expected;
    };
    const Case cases[] = {
        {1.25f, 300.0f, 375},   // a full tank from 100 of 400 litres
        {1.25f, 50.5f, 64},     // 63.125 costs 64
        {1.1f, 10.0f, 11},      // 11 in decimal, a hair above in float: not 12
        {0.1f, 30.0f, 3},
        {1.3f, 7.0f, 10},       // 9.1 rounds up
        {2.0f, 0.0f, 0},        // a full tank costs nothing
        {2.0f, -12.0f, 0},      // a slider not yet caught up below the tank: never a refund
        {0.0f, 100.0f, 0},
        {-1.0f, 100.0f, 0},     // a station priced below zero gives nothing away
        {1.0f, 0.0001f, 1},     // a drop still costs a unit
        {1e6f, 1e6f, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefuelDialog::priceFor(c.price, c.litres), c.expected) << c.price << " x " << c.litres;
}

TEST(ServicePointsTest, TheWinchPriceIsTheFloorOfBasePlusDistance) {
    test::TestWorld world;
    auto* winch = world.create("Winch")->addComponent<WinchService>();
    EXPECT_EQ(winch->priceFor(12.5f), 13);
    EXPECT_EQ(winch->priceFor(0.0f), 1);
    winch->basePrice = 50;
    winch->priceFactor = 2.5f;
    EXPECT_EQ(winch->priceFor(3.1f), 57);
    EXPECT_EQ(winch->priceFor(std::numeric_limits<float>::infinity()), std::numeric_limits<int>::max());
    EXPECT_FALSE(winch->isAvailable()) << "nobody drives";
}

TEST(ServicePointsTest, ThePaintTextIsSixUpperCaseHexDigits) {
    EXPECT_EQ(VehicleShowroom::paintConfig(engine::Color(1, 0, 0, 1)), "Paint,color:c = #FF0000");
    EXPECT_EQ(VehicleShowroom::paintConfig(engine::Color(0.2f, 0.6f, 1.0f, 0.5f)), "Paint,color:c = #3399FF");
    EXPECT_EQ(VehicleShowroom::paintConfig(engine::Color(2, -1, 0.5f, 1)), "Paint,color:c = #FF0080");
}

}  // namespace
