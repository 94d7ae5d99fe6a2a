// The service points on the built-in map in the running game: the fuel station and its refuel
// dialog, the winch, the motel bed, the vehicle shop and the transport company's choice screen.
#include <gtest/gtest.h>

#include <cmath>

#include "career/AdsManager.h"
#include "career/ExperienceLevels.h"
#include "career/GarageManager.h"
#include "career/MapPoint.h"
#include "career/MoneyRegistry.h"
#include "career/TransportCompany.h"
#include "core/text/Localization.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "environment/GameClock.h"
#include "environment/SleepMeter.h"
#include "tests/app/GameFixture.h"
#include "tests/support/UiDriver.h"
#include "ui/map/MapScreen.h"
#include "ui/MenuNavigator.h"
#include "ui/MessageDialog.h"
#include "ui/PauseScreens.h"
#include "ui/ScreenTransition.h"
#include "ui/services/BedSleepPoint.h"
#include "ui/services/FuelStation.h"
#include "ui/services/GarageUpgradePanel.h"
#include "ui/services/RefuelDialog.h"
#include "ui/services/RouletteScreen.h"
#include "ui/services/TransportCompanySelectScreen.h"
#include "ui/services/VehicleShopPoint.h"
#include "ui/services/VehicleShowroom.h"
#include "ui/services/VehicleTrailerSelector.h"
#include "ui/services/WinchService.h"
#include "vehicles/fleet/GarageArea.h"
#include "vehicles/fleet/GaragePicker.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"

using engine::KeyCode;

namespace {

bool press(const char* name) { return test::UiDriver::pressDialogButton(name); }
std::string dialogText() { return test::UiDriver::dialogText(); }

// Null while no object of the type exists, so the tests poll it in waitFor before they keep the
// pointer. With several objects of one type the front of the list is taken, whichever that is.
template <class T>
T* first() {
    auto all = engine::findObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
}

// The screen transition has run to its end (a press while it runs is dropped).
bool noTransition(test::Game& g) {
    // A missing ScreenTransition instance counts as finished, so the wait then passes at once. The
    // result is false when the limit runs out, which is why the tests assert it before their next
    // click.
    return g.waitFor([] { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }, 30.0);
}

// Returned by reference, so setValue in a test changes the registry's own entry and not a copy.
// The registry must exist by then, so the tests call this only after they have waited for the game
// to be playing.
MoneyInfo& cash() { return MoneyRegistry::instance->getMoney(MoneyType::Money); }

// The game on the built-in map with the player seated in the starter truck.
struct Seated {
    test::Game g;
    DrivableVehicle* truck = nullptr;
    // Has to succeed before anything uses truck, which is null until then. The player is put at
    // the truck's exit position, a few frames pass and F is tapped; the result is true only if
    // this very truck has become DrivableVehicle::actual.
    bool ready() {
        if (!g.waitFor([&] { return g.playing(); })) return false;
        truck = test::Game::truck();
        Player::instance->teleport(truck->exitPos.get(), engine::Vector3::zero());
        g.w().step(5);
        g.tap(KeyCode::F);
        return DrivableVehicle::actual == truck;
    }
    // The truck jumps to the place and keeps its rotation; nothing is driven in between. Three
    // frames then run before the caller looks at what the arrival has set off.
    void driveTo(engine::Vector3 at) {
        truck->teleport(at, truck->transform()->rotation());
        g.w().step(3);
    }
    bool transitionDone() { return noTransition(g); }
};

TEST(ServicesGameTest, DrivingOntoTheForecourtOpensTheRefuelDialogOncePerVisitAndPaysByTheLitre) {
    Seated s;
    ASSERT_TRUE(s.ready()) << "in the starter truck";
    ASSERT_TRUE(s.g.waitFor([] { return first<FuelStation>() && first<FuelStation>()->trigger; }, 60.0))
        << "the built-in map has a fuel station";
    FuelStation* station = first<FuelStation>();
    RefuelDialog* dialog = RefuelDialog::instance;
    ASSERT_NE(dialog, nullptr);
    // Scene positions: the floating origin moves them as the truck goes, so they are taken anew.
    auto forecourt = [&] { return station->trigger->transform()->position() - engine::Vector3(0, 1.0f, 0); };
    // Worked out from forecourt() at each call, so it follows the moving origin too. 60 units
    // along z must be enough to end the visit, or the second opening below would not come.
    auto away = [&] { return forecourt() + engine::Vector3(0, 0, 60); };

    // A partly filled tank gives the offer something to charge for. The tank must also have room
    // for the 100 litres bought further down.
    s.truck->setFuel(100.0f);
    cash().setValue(100000);
    s.driveTo(forecourt());
    ASSERT_TRUE(s.g.waitFor([&] { return dialog->isOpen(); }, 10.0)) << "the forecourt opens the dialog";
    const float full = s.truck->maxFuel;
    EXPECT_FLOAT_EQ(dialog->fuelSlider->value(), full) << "a full tank is offered";
    s.g.w().step();
    // The cost of the missing fuel is rounded up to a whole amount: at 1.5 a litre, 100.3 missing
    // litres cost 150.45 and so 151. The fuel is read again here because it need not still be
    // exactly the 100 set above.
    const int price = static_cast<int>(std::ceil(station->price * (full - s.truck->getFuel())));
    EXPECT_EQ(dialog->refuelPrice(), price);
    // Only the end of the text is compared, from the L to the closing bracket, so the number of
    // litres in front of it stays untested.
    EXPECT_NE(dialog->priceText->text().find("L (" + MoneyRegistry::formatMoney(float(price), true) + ")"), std::string::npos)
        << dialog->priceText->text();

    // Below the tank's fuel the slider snaps back, and costs nothing.
    dialog->fuelSlider->setValue(10.0f);
    // 10 lies below the roughly 100 in the tank. The correction is looked for one frame after the
    // value was set; slider and tank are then equal, which leaves nothing to pay for.
    s.g.w().step();
    EXPECT_FLOAT_EQ(dialog->fuelSlider->value(), s.truck->getFuel());
    EXPECT_EQ(dialog->refuelPrice(), 0);

    dialog->fuelSlider->setValue(s.truck->getFuel() + 100.0f);
    s.g.w().step();
    // Read after the frame has run and just before confirm(), so a change of the fuel during that
    // frame cannot upset the comparison with 100 litres more.
    const float before = s.truck->getFuel();
    const int hundred = dialog->refuelPrice();
    EXPECT_EQ(hundred, RefuelDialog::priceFor(station->price, 100.0f));
    dialog->confirm();
    EXPECT_EQ(cash().value(), 100000 - hundred);
    EXPECT_NEAR(s.truck->getFuel(), before + 100.0f, 0.01f);
    EXPECT_FALSE(dialog->isOpen());

    // Staying on the forecourt does not open it again; leaving and coming back does.
    s.g.w().step(30);
    EXPECT_FALSE(dialog->isOpen());
    s.driveTo(away());
    s.g.w().step(5);
    s.driveTo(forecourt());
    // The wait is needed for the next part as well: confirm() is to be refused by a dialog that is
    // open again and asks for fuel the tank does not yet hold.
    ASSERT_TRUE(s.g.waitFor([&] { return dialog->isOpen(); }, 10.0));

    // Too little money keeps the dialog open and the fuel as it was.
    cash().setValue(0);
    s.g.w().step();
    const float now = s.truck->getFuel();
    dialog->confirm();
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_FLOAT_EQ(s.truck->getFuel(), now);
    ASSERT_TRUE(press("OK")) << "the refusal says so";

    // A video fills the tank for nothing.
    ASSERT_TRUE(s.g.waitFor([] { return AdsManager::instance && AdsManager::instance->isRewardedVideoReady(); }, 60.0));
    // watchAd() only asks at first; the video follows the YES. The fuel arrives some time later,
    // so the tank is polled and not read at once.
    dialog->watchAd();
    ASSERT_TRUE(press("YES"));
    ASSERT_TRUE(s.g.waitFor([&] { return s.truck->getFuel() >= full - 0.01f; }, 60.0)) << "the video ends with a full tank";
    // The cash was set to 0 before the refusal and is still 0, so the fuel from the video was not
    // charged for.
    EXPECT_EQ(cash().value(), 0);
    s.g.w().step(2);
    EXPECT_FALSE(dialog->isOpen());
}

TEST(ServicesGameTest, TheWinchChargesThePriceItAsksAndTowsToTheNearestFuelStation) {
    Seated s;
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.g.waitFor([] { return first<FuelStation>() != nullptr; }, 60.0));
    WinchService* winch = WinchService::instance;
    ASSERT_NE(winch, nullptr);
    ASSERT_TRUE(winch->isAvailable());
    FuelStation* station = first<FuelStation>();
    // Out at the sawmill, well away from the station.
    const engine::Vector3 far(260.0f - 900.0f, 12.0f, 1700.0f - 720.0f);
    // The offset comes to (-640, 12, 980), some 1170 units in plan. Being added to the station's
    // present position, it holds wherever the origin has moved.
    s.driveTo(station->transform()->position() + far);
    // Measured after the truck has been moved, because the expected price rests on this distance.
    const float km = WinchService::distanceKm(*station);
    // The price is rounded down here, unlike the fuel price, which is rounded up. With a base of
    // 100, a factor of 10 and 1.27 km, for example, 112.7 becomes 112.
    const int price = static_cast<int>(std::floor(winch->basePrice + winch->priceFactor * km));
    ASSERT_GE(price, 2);
    cash().setValue(1000);
    s.truck->setFuel(10.0f);

    // Offered on the map while driving: its Winch button makes the offer.
    s.g.tap(KeyCode::N);
    ASSERT_TRUE(MapScreen::instance && MapScreen::instance->isOpen()) << "the key N opens the map";
    s.g.w().step(2);
    engine::GameObject* winchButton = engine::GameObject::find("MapScreen/MapMenu/Winch");
    ASSERT_TRUE(winchButton && winchButton->activeInHierarchy()) << "the winch is offered while a vehicle is driven";
    test::UiDriver ui(s.g.w());
    // Clicked by its place on the screen and not called directly, so the button must also be laid
    // out where the pointer can hit it.
    ui.clickAt(test::UiDriver::screenCentre(winchButton));
    s.g.w().step(2);
    EXPECT_FALSE(MapScreen::instance->isOpen()) << "the map makes way for the question";
    EXPECT_NE(dialogText().find(MoneyRegistry::formatMoney(float(price), true)), std::string::npos) << dialogText();
    ASSERT_TRUE(press("YES"));
    EXPECT_EQ(cash().value(), 1000 - price) << "the price asked is the price paid";
    // The tank held 10 before the tow and holds 30 after it. Fuel and money are already checked
    // right after the YES, while the screen transition may still be running.
    EXPECT_NEAR(s.truck->getFuel(), 30.0f, 0.01f);
    // The truck's place is looked at only when the transition is over and two more frames have
    // run; before that it may not have been moved yet.
    ASSERT_TRUE(s.transitionDone());
    s.g.w().step(2);
    EXPECT_LT((s.truck->transform()->position() - station->vehiclePos->position()).magnitude(), 5.0f) << "towed to the station";

    // Without the money nothing happens.
    s.driveTo(station->transform()->position() + far);
    cash().setValue(0);
    const float fuel = s.truck->getFuel();
    // The offer is made directly this time, as the way through the map was covered above. The
    // question comes up even with no money; the refusal takes its place only after the YES.
    winch->requestWinch();
    ASSERT_TRUE(press("YES"));
    EXPECT_EQ(cash().value(), 0);
    EXPECT_LE(s.truck->getFuel(), fuel + 0.01f) << "no fuel without the money";
    EXPECT_EQ(dialogText(), Localization::translate("no_enough_money"));
}

TEST(ServicesGameTest, TheMotelBedAsksAndSleepingResetsFatigueAndMovesTheClockOn) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    ASSERT_TRUE(g.waitFor([] { return first<BedSleepPoint>() && first<BedSleepPoint>()->trigger; }, 60.0))
        << "the built-in map has a motel";
    BedSleepPoint* bed = first<BedSleepPoint>();
    // Clock and fatigue are set before the player is moved, since arriving at the bed brings up
    // the question and the values must be in place by then.
    GameClock::instance->setTime(100.0);
    SleepMeter::instance->setSleep(0.5f);
    Player::instance->teleport(bed->areaPos.get(), engine::Vector3::zero());
    ASSERT_TRUE(g.waitFor([] { return MessageDialog::instance->isShown(); }, 10.0));
    EXPECT_EQ(dialogText(), Localization::translate("ask_sleep"));
    // Clock and fatigue are read again once the question is up, because both may have changed a
    // little while the test waited for it.
    const double asked = GameClock::instance->getTime();
    const float fatigue = SleepMeter::instance->getSleep();
    // The expected sleep is fatigue times 8: 0.5 moves the clock on by 4, from about 100 to about
    // 104. A fatigue far from 0.5 would make that example meaningless, so it ends the test here.
    ASSERT_NEAR(fatigue, 0.5f, 0.05f);
    ASSERT_TRUE(press("YES"));
    ASSERT_TRUE(g.waitFor([] { return SleepMeter::instance->getSleep() < 0.01f; }, 30.0));
    // The clock runs on a little while the screen is covered.
    EXPECT_NEAR(GameClock::instance->getTime(), asked + fatigue * 8.0, 0.1) << "half a night for fatigue 0.5";
}

// Goes through one whole visit: paging through the stock, painting, a refusal for the level, a
// refusal during a transition and then the sale. The steps build on each other, as the same chosen
// vehicle is refused twice before it is bought.
TEST(ServicesGameTest, TheShopShowsPaintsAndSellsItsVehiclesIntoTheFleet) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    ASSERT_TRUE(g.waitFor([] { return first<VehicleShopPoint>() && first<VehicleShopPoint>()->trigger; }, 60.0))
        << "the built-in map has a vehicle shop";
    VehicleShopPoint* shop = first<VehicleShopPoint>();
    VehicleFleet* fleet = VehicleFleet::instance;
    // The count is taken only once the first owned vehicle is in the fleet. Taken too early, it
    // would put the later comparison with owned + 1 out by one.
    ASSERT_TRUE(g.waitFor([&] { return fleet->ownedCount() >= 1; }, 30.0));
    const int owned = fleet->ownedCount();
    cash().setValue(200000);

    Player::instance->teleport(shop->playerAreaPos.get(), engine::Vector3::zero());
    ASSERT_TRUE(g.waitFor([] { return VehicleShowroom::instance && VehicleShowroom::instance->isOpen(); }, 10.0));
    ASSERT_TRUE(g.waitFor([] { return MenuNavigator::instance->isShown(MenuNavigator::shopMenu); }, 30.0));
    // The menu can be shown while the transition still runs, and clicks made then would be lost,
    // so this wait comes before the first use of the Buy button.
    ASSERT_TRUE(noTransition(g));
    VehicleShowroom* room = VehicleShowroom::instance;
    EXPECT_FALSE(Player::instance->isActive());
    ASSERT_NE(room->current.get(), nullptr) << "a shop vehicle stands on the stage";
    EXPECT_EQ(room->current->index, -1) << "not owned";
    EXPECT_EQ(room->getCurrentVehicle()->id, shop->vehicles.front());
    room->showPrevious();
    EXPECT_EQ(room->getCurrentVehicle()->id, shop->vehicles.back()) << "previous from the first is the last";
    // The shop stands at its last vehicle here. The first step wraps round to index 0 and the
    // second reaches index 1, which is the vehicle the rest of the test buys.
    room->showNext();
    room->showNext();
    VehicleSet* chosen = room->getCurrentVehicle();
    EXPECT_EQ(chosen->id, shop->vehicles[1]);
    // The colour is set on the shown vehicle, while the text form is checked through the static
    // paintConfig() alone: full red gives FF0000, and the alpha does not appear in it.
    room->setPaintColor(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(VehicleShowroom::paintConfig(engine::Color(1, 0, 0, 1)), "Paint,color:c = #FF0000");

    test::UiDriver ui(g.w());
    // Its level is above the player's: refused, and the visit goes on.
    ASSERT_GT(chosen->minLevel, ExperienceLevels::instance->getLevel());
    ASSERT_TRUE(ui.click("ShopMenus/ShopMenu/Buy"));
    EXPECT_EQ(dialogText(), Localization::translate("no_enough_level"));
    EXPECT_EQ(cash().value(), 200000);
    ASSERT_TRUE(press("OK"));
    EXPECT_TRUE(room->isOpen());

    // Set to exactly the level asked for, so the sale below also shows that an equal level is
    // enough.
    ExperienceLevels::instance->setLevel(chosen->minLevel);
    // While the screen is covered the hand-over could not follow: nothing is paid.
    ScreenTransition::instance->startTransition(nullptr);
    // Called directly because the returned false is wanted as well as the untouched cash. The
    // transition has to end before Buy is clicked again, or the proper sale would be refused for
    // the same reason.
    EXPECT_FALSE(room->purchase());
    EXPECT_EQ(cash().value(), 200000);
    ASSERT_TRUE(noTransition(g));
    ASSERT_TRUE(ui.click("ShopMenus/ShopMenu/Buy"));
    ASSERT_TRUE(g.waitFor([&] { return !room->isOpen(); }, 30.0)) << "bought: the visit ends";
    // The chosen pointer was taken during the visit and is still read after the visit has ended,
    // so the shop's vehicle objects must outlive the closing of the showroom.
    EXPECT_EQ(cash().value(), 200000 - chosen->value);
    EXPECT_EQ(fleet->ownedCount(), owned + 1);
    EXPECT_EQ(fleet->ownIds().back(), chosen->id);
    ASSERT_TRUE(g.waitFor([] { return MenuNavigator::instance->isShown(MenuNavigator::mainMenu); }, 30.0));
    EXPECT_TRUE(Player::instance->isActive());
    // The new vehicle is the only one of its type out, standing on the shop's lot.
    VehicleSet* out = nullptr;
    int ofType = 0;
    // Entries of the list can be empty, hence the null test. The loop counts on after the first
    // match, because an older vehicle of the same type still standing outside would otherwise go
    // unnoticed.
    for (auto& set : fleet->vehiclesInstances)
        if (set && set->type == chosen->type) {
            ++ofType;
            out = set.get();
        }
    EXPECT_EQ(ofType, 1);
    ASSERT_NE(out, nullptr);
    // Indexes count from 0, so the new vehicle's index equals the number owned before: with one
    // vehicle owned, the bought one gets index 1.
    EXPECT_EQ(out->index, owned);
    ASSERT_TRUE(out->part(0));
    EXPECT_LT((out->part(0)->transform()->position() - shop->vehicleCenter->position()).magnitude(), 15.0f);
}

TEST(ServicesGameTest, AFullGarageStopsAPurchaseAndLeavingPutsThePlayerBeforeTheDesk) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    ASSERT_TRUE(g.waitFor([] { return first<VehicleShopPoint>() && first<VehicleShopPoint>()->trigger; }, 60.0));
    VehicleShopPoint* shop = first<VehicleShopPoint>();
    GarageManager* garage = GarageManager::instance;
    ASSERT_NE(garage, nullptr);
    // The limit of garage level 0 is lowered to the number already owned, so no place is free:
    // with one vehicle owned it becomes 1. The money is ample, which leaves the garage as the
    // reason for the refusal.
    garage->levels[0].maxVehicles = VehicleFleet::instance->ownedCount();
    cash().setValue(200000);
    Player::instance->teleport(shop->playerAreaPos.get(), engine::Vector3::zero());
    ASSERT_TRUE(g.waitFor([] { return MenuNavigator::instance->isShown(MenuNavigator::shopMenu); }, 30.0));
    ASSERT_TRUE(noTransition(g));
    VehicleShowroom::instance->buy();
    EXPECT_EQ(dialogText(), Localization::translate("no_garage_space"));
    EXPECT_EQ(cash().value(), 200000);
    ASSERT_TRUE(press("OK"));
    EXPECT_TRUE(VehicleShowroom::instance->isOpen()) << "the visit goes on";

    g.tap(KeyCode::Escape);
    ASSERT_TRUE(g.waitFor([] { return !VehicleShowroom::instance->isOpen(); }, 30.0));
    EXPECT_TRUE(Player::instance->isActive());
    engine::Transform* desk = shop->playerAreaPos.get();
    // The expected spot lies 2 units along the desk area's forward direction: for an area at (10,
    // 0, 5) facing +z that is (10, 0, 7). Only x and z enter the distance below, so a difference
    // in height does not count.
    const engine::Vector3 offset = Player::instance->transform()->position() - (desk->position() + desk->forward() * 2.0f);
    EXPECT_LT(std::sqrt(offset.x * offset.x + offset.z * offset.z), 0.5f) << "2 m in front of the desk";
}

// Working for a transport company: a trailer is not bought; a vehicle is, after the question, and
// the company lets its vehicle go. Each purchase ends with the rating prompt.
TEST(ServicesGameTest, AnEmployeeBuysNoTrailerAndBuyingAVehicleAsksAndLeavesTheCompany) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    ASSERT_TRUE(g.waitFor([] { return first<VehicleShopPoint>() && first<VehicleShopPoint>()->trigger; }, 60.0));
    ASSERT_TRUE(g.waitFor([] { return TransportCompanyDepot::instance != nullptr; }, 60.0));
    TransportCompanyRegistry* registry = TransportCompanyRegistry::instance;
    ASSERT_NE(registry, nullptr);
    ASSERT_FALSE(registry->companies.empty());
    registry->setCompany(registry->companies.front());
    ASSERT_TRUE(registry->getCompanyVehicle().has_value()) << "employed, with the company's vehicle";
    VehicleFleet* fleet = VehicleFleet::instance;
    // Counted after the company was set, so the company's vehicle is included. With a starter
    // truck and a company vehicle this is 2; buying makes it 3 and leaving the company 2 again,
    // hence the unchanged count at the end.
    const int owned = fleet->ownedCount();
    // High enough that the level does not refuse the purchase before the employee rules come into
    // play.
    ExperienceLevels::instance->setLevel(20);
    // Hidden beforehand, so that a prompt found at the end of the test comes from the purchase and
    // not from an earlier occasion.
    RateAppPrompt::instance->hide();
    cash().setValue(500000);

    VehicleShopPoint* shop = first<VehicleShopPoint>();
    Player::instance->teleport(shop->playerAreaPos.get(), engine::Vector3::zero());
    ASSERT_TRUE(g.waitFor([] { return MenuNavigator::instance->isShown(MenuNavigator::shopMenu); }, 30.0));
    ASSERT_TRUE(noTransition(g));
    VehicleShowroom* room = VehicleShowroom::instance;
    test::UiDriver ui(g.w());
    // Pages through the shop from index 0 and stops at the first vehicle of the type, which then
    // stays on the stage for the Buy click. On false the last one of the list is left showing.
    auto showType = [&](VehicleSetType type) {
        for (size_t i = 0; i < shop->vehicles.size(); ++i) {
            room->showVehicle(int(i));
            if (room->getCurrentVehicle() && room->getCurrentVehicle()->type == type) return true;
        }
        return false;
    };

    ASSERT_TRUE(showType(VehicleSetType::Trailer)) << "the shop sells trailers";
    ASSERT_TRUE(ui.click("ShopMenus/ShopMenu/Buy"));
    EXPECT_EQ(dialogText(), Localization::translate("employee_buy_trailer"));
    ASSERT_TRUE(press("OK"));
    EXPECT_EQ(cash().value(), 500000);
    EXPECT_TRUE(room->isOpen());
    EXPECT_EQ(fleet->ownedCount(), owned);

    ASSERT_TRUE(showType(VehicleSetType::Vehicle));
    VehicleSet* chosen = room->getCurrentVehicle();
    ASSERT_TRUE(ui.click("ShopMenus/ShopMenu/Buy"));
    EXPECT_EQ(dialogText(), Localization::translate("employee_buy_vehicle_msg"));
    EXPECT_EQ(cash().value(), 500000) << "nothing paid before the answer";
    ASSERT_TRUE(press("YES"));
    ASSERT_TRUE(g.waitFor([&] { return !room->isOpen(); }, 30.0)) << "bought: the visit ends";
    EXPECT_EQ(cash().value(), 500000 - chosen->value);
    EXPECT_FALSE(registry->getCompanyVehicle().has_value()) << "the company's vehicle left the fleet";
    EXPECT_EQ(fleet->ownedCount(), owned) << "one bought, the company's one gone";
    EXPECT_EQ(fleet->ownIds().back(), chosen->id);
    EXPECT_TRUE(RateAppPrompt::instance->shown()) << "the rating prompt follows a purchase";
}

TEST(ServicesGameTest, TheDepotsChoiceScreenMakesTheCompanyTheEmployerWithItsVehicle) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    // The area is waited for together with the depot, because its transform is where the player is
    // sent next.
    ASSERT_TRUE(g.waitFor([] { return TransportCompanyDepot::instance && TransportCompanyDepot::instance->playerArea; }, 60.0));
    TransportCompanySelectScreen* screen = TransportCompanySelectScreen::instance;
    ASSERT_NE(screen, nullptr);
    TransportCompanyDepot* depot = TransportCompanyDepot::instance;
    Player::instance->teleport(depot->playerArea->transform(), engine::Vector3::zero());
    ASSERT_TRUE(g.waitFor([&] { return screen->isOpen(); }, 10.0)) << "the choice area opens the screen";
    EXPECT_TRUE(screen->vehicleNameText->text().empty());
    EXPECT_FALSE(screen->selectedView->activeSelf());

    auto tiles = screen->view->getComponentsInChildren<TransportCompanyItem>(false);
    ASSERT_EQ(tiles.size(), TransportCompanyRegistry::instance->companies.size());
    // The tiles are taken to stand in the registry's order: the first tile must belong to the
    // first company, which the comparison of names below relies on.
    tiles.front()->getComponent<engine::Button>()->press();
    g.w().step();
    EXPECT_TRUE(screen->selectedView->activeSelf());
    EXPECT_FALSE(screen->vehicleNameText->text().empty()) << "the company vehicle's name";
    EXPECT_TRUE(tiles.front()->selectedView->activeSelf());

    screen->select();
    EXPECT_FALSE(screen->isOpen());
    // The employer is asked of the registry and not of the screen, so the choice is shown to have
    // left the dialog.
    const TransportCompanyInfo* company = TransportCompanyRegistry::instance->getCompany();
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->name, TransportCompanyRegistry::instance->companies.front().name);
    auto vehicle = TransportCompanyRegistry::instance->getCompanyVehicle();
    ASSERT_TRUE(vehicle.has_value()) << "the company vehicle joins the fleet";
    EXPECT_EQ(vehicle->id, company->vehicle);
}

// The garage is a place on the map; its button opens the garage's panel among the place panels.
TEST(ServicesGameTest, TheGaragesMapPanelShowsLevelPlacesAndTheUpgradeAndAVideoCutsItsTime) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    ASSERT_TRUE(g.waitFor([] { return !MapPoint::pointsOf(PointKind::Garage).empty(); }, 60.0)) << "the built-in map's garage";
    // pointsOf() gives map points of the general type. The cast gets the garage behind the point
    // and yields null if a point of this kind is not a GarageArea.
    GarageArea* garageArea = dynamic_cast<GarageArea*>(MapPoint::pointsOf(PointKind::Garage).front());
    ASSERT_NE(garageArea, nullptr);
    GarageManager* garage = GarageManager::instance;
    ASSERT_NE(garage, nullptr);
    ASSERT_GE(garage->levels.size(), 3u);
    cash().setValue(1000000);

    g.tap(KeyCode::N);
    ASSERT_TRUE(MapScreen::instance && MapScreen::instance->isOpen());
    MapScreen* map = MapScreen::instance;
    // The buttons are searched for again on each poll, and the right one is known by the point it
    // refers to, not by its name or place on the map.
    ASSERT_TRUE(g.waitFor([&] {
        for (MapPointButton* b : engine::findObjectsOfType<MapPointButton>())
            if (b->point.get() == garageArea) return true;
        return false;
    }, 10.0)) << "the garage has its button on the map";
    for (MapPointButton* b : engine::findObjectsOfType<MapPointButton>())
        if (b->point.get() == garageArea) b->press();
    g.w().step();
    GarageUpgradePanel* panel = map->garagePointUI.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy()) << "the garage's panel is the place panel";
    EXPECT_FALSE(map->travelPointUI->gameObject()->activeSelf());
    EXPECT_FALSE(map->mapPointUI->gameObject()->activeSelf());
    EXPECT_EQ(panel->garage(), garageArea);
    EXPECT_EQ(panel->nameText->text(), Localization::translate("garage"));
    // The panel counts levels from 1 while garageLevel() counts from 0, so the untouched garage
    // shows 1.
    EXPECT_EQ(panel->levelText->text(), Localization::translate("level") + ": 1");
    EXPECT_TRUE(panel->upgradeButton->activeSelf());
    // The price is that of levels[1], the level the upgrade leads to, and not that of the present
    // level 0.
    EXPECT_EQ(panel->upgradeButtonText->text(),
              Localization::translate("upgrade") + ": " + MoneyRegistry::formatMoney(float(garage->levels[1].price), true) + " + 60min");
    // The same number stands before both slashes, first against the present 3 places and then
    // against the 5 of the next level. With 1 the figures read 1/3 and 1/5.
    const std::string taken = std::to_string(garage->freeGarageSlots());
    EXPECT_EQ(panel->vehiclesText->text(), Localization::translate("vehicles") + ": " + taken + "/3 > " + Localization::translate("next") +
                                               ": " + taken + "/5");
    EXPECT_FALSE(panel->upgradingText->gameObject()->activeSelf());
    EXPECT_FALSE(panel->lessTimeButton->activeSelf());

    test::UiDriver ui(g.w());
    // The panel redraws when the level or the minutes change, so the video is ready before the start.
    ASSERT_TRUE(g.waitFor([] { return AdsManager::instance->isRewardedVideoReady(); }, 60.0));
    ASSERT_TRUE(ui.click("MapScreen/MapMenu/GaragePanel/Upgrade"));
    // The whole price is taken when the upgrade starts, not when it is finished.
    EXPECT_EQ(cash().value(), 1000000 - garage->levels[1].price);
    EXPECT_TRUE(garage->isUpgrading());
    g.w().step();
    EXPECT_FALSE(panel->upgradeButton->activeSelf());
    EXPECT_TRUE(panel->upgradingText->gameObject()->activeSelf());
    const int before = garage->remainingMinutes();
    // The upgrade starts at 60 minutes. The bound of 58 leaves room for time that has gone by
    // since the click and for rounding to whole minutes.
    EXPECT_GE(before, 58);
    EXPECT_EQ(panel->upgradingText->text(), Localization::translate("upgrading") + ": " + std::to_string(before) + "min");
    ASSERT_TRUE(panel->lessTimeButton->activeSelf()) << "a video is ready while the upgrade runs";
    EXPECT_EQ(panel->lessTimeButtonText->text(), " - 30min");

    ASSERT_TRUE(ui.click("MapScreen/MapMenu/GaragePanel/LessTime"));
    EXPECT_EQ(dialogText(), Localization::translate("ask_watch_upgrade_garage"));
    ASSERT_TRUE(press("YES"));
    // The bound is 29 and not 30, which leaves a minute for rounding: from 60 the wait ends at 31
    // or less. The clock alone would need 29 minutes to get there, so an early end points to the
    // video.
    ASSERT_TRUE(g.waitFor([&] { return garage->remainingMinutes() <= before - 29; }, 60.0)) << "the video took 30 minutes off";
    g.w().step();
    EXPECT_EQ(panel->upgradingText->text(), Localization::translate("upgrading") + ": " + std::to_string(garage->remainingMinutes()) + "min");
    // About 30 of the 60 minutes are left, so the video has shortened the upgrade without
    // finishing it.
    EXPECT_EQ(garage->garageLevel(), 0) << "still upgrading";
}

TEST(ServicesGameTest, ARewardedVideoSpinsTheRouletteAndItsRewardIsShownAndGranted) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    RouletteScreen* roulette = RouletteScreen::instance;
    ASSERT_NE(roulette, nullptr);
    ASSERT_GE(roulette->infos.size(), 2u);
    // Weights of 1 and 3, for example, turn into shares of 0.25 and 0.75, which add up to 1. The
    // small tolerance is for float rounding.
    float shares = 0;
    for (const RouletteInfo& i : roulette->infos) shares += i.chance;
    EXPECT_NEAR(shares, 1.0f, 1e-4f) << "weights became shares when the screen started";
    // Opened from the map.
    g.tap(KeyCode::N);
    ASSERT_TRUE(MapScreen::instance && MapScreen::instance->isOpen());
    g.w().step(2);
    test::UiDriver ui(g.w());
    engine::GameObject* button = engine::GameObject::find("MapScreen/MapMenu/Roulette");
    ASSERT_TRUE(button && button->activeInHierarchy());
    ui.clickAt(test::UiDriver::screenCentre(button));
    g.w().step(2);
    ASSERT_TRUE(roulette->isOpen()) << "the map's Roulette button opens the roulette";
    // The information list: a slot view per slot, each with its reward's icon and rarity.
    auto slotViews = roulette->infoItemsView->getComponentsInChildren<RouletteSlotView>(false);
    ASSERT_EQ(slotViews.size(), roulette->infos.size());
    for (RouletteSlotView* v : slotViews) {
        RewardItemView* r = v->rewardView.get();
        ASSERT_NE(r, nullptr);
        // The view that is switched on decides where icon and count are read from. The comparison
        // after it fails when both views are on and also when neither is.
        const bool value = r->valueView->activeSelf();
        EXPECT_NE(value, r->itemView->activeSelf()) << "one of the two views";
        engine::Image* image = value ? r->valueImage.get() : r->itemImage.get();
        EXPECT_NE(image->sprite(), nullptr) << "every built-in reward has its icon: " << (value ? r->valueCountText : r->itemCountText)->text();
        EXPECT_FALSE(v->chanceText->text().empty());
    }
    ASSERT_TRUE(g.waitFor([] { return AdsManager::instance->isRewardedVideoReady(); }, 60.0));
    roulette->spin();
    // spin() does not start the wheel at once: the video comes first, so the start is waited for.
    ASSERT_TRUE(g.waitFor([&] { return roulette->isSpinning(); }, 60.0)) << "the video was watched";
    EXPECT_TRUE(roulette->spinView->activeSelf());
    EXPECT_EQ(roulette->spinItemsView->transform()->childCount(), 18) << "17 tiles beside their template";
    // While it runs: one tile selected at a time, the pointer nods and the tick sounds as tiles pass.
    int ticks = 0, nods = 0, frames = 0;
    engine::Animator* pointer = roulette->pointerAnim.get();
    ASSERT_NE(pointer, nullptr);
    // The frame limit keeps a wheel that does not stop from hanging the test. Ticks and nods are
    // counted per frame, so one sound heard over several frames counts several times; that is why
    // only more than zero is asked for afterwards.
    while (roulette->isSpinning() && frames < 2000) {
        g.w().step();
        ++frames;
        int selected = 0;
        for (RouletteRewardTile* t : roulette->spinItemsView->getComponentsInChildren<RouletteRewardTile>(false)) {
            ASSERT_NE(t->animator(), nullptr);
            if (t->animator()->getBool("Selected")) ++selected;
            const float d = t->animator()->getFloat("Distance");
            EXPECT_TRUE(d >= 0.01f && d <= 0.99f) << d;
        }
        // Asked again because the step above may have ended the spin, and in that last frame the
        // number of selected tiles is left open.
        if (roulette->isSpinning()) {
            EXPECT_EQ(selected, 1);
        }
        // A tick is recognised by the name of the object that plays it, so renaming the sound
        // objects would leave the count at zero.
        for (engine::AudioSource* a : engine::findObjectsOfType<engine::AudioSource>())
            if (a->gameObject()->name() == std::string("Sounds/") + RouletteScreen::tickSound) ++ticks;
        const engine::AnimatorStateInfo state = pointer->getCurrentAnimatorStateInfo(0);
        if (state.isName("Anim") && state.normalizedTime < 0.5f) ++nods;
    }
    EXPECT_GT(ticks, 0) << "the roulette's tick";
    EXPECT_GT(nods, 0) << "the pointer's nod";
    // Matters when the loop stopped at its frame limit: the wheel then gets more time to finish
    // before the reward is expected.
    ASSERT_TRUE(g.waitFor([&] { return !roulette->isSpinning(); }, 60.0));
    ASSERT_TRUE(g.waitFor([] { return RewardPopup::instance && RewardPopup::instance->isShown(); }, 10.0));
    RewardItemView* won = RewardPopup::instance->rewardView.get();
    ASSERT_NE(won, nullptr);
    const bool value = won->valueView->activeSelf();
    EXPECT_FALSE((value ? won->valueImage : won->itemImage)->sprite() == nullptr) << "the reward's icon";
    if (value) {
        EXPECT_FALSE(won->valueCountText->text().empty());
    }
    // Closing the popup is what should bring the screen back from the wheel to the information
    // list, so the two views are checked only after it.
    RewardPopup::instance->hide();
    EXPECT_TRUE(roulette->infoView->activeSelf());
    EXPECT_FALSE(roulette->spinView->activeSelf());
}

TEST(ServicesGameTest, TheGaragePickerNamesTheVehicleShownWithItsPlaceAndOnlyTheButtonsThatApply) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    ASSERT_TRUE(g.waitFor([] { return first<GarageArea>() && first<GarageArea>()->playerTrigger; }, 60.0));
    GarageArea* garage = first<GarageArea>();
    Player::instance->teleport(garage->playerTrigger->transform(), engine::Vector3::zero());
    ASSERT_TRUE(g.waitFor([] { return MenuNavigator::instance->isShown(MenuNavigator::selectMenu); }, 30.0));
    ASSERT_TRUE(noTransition(g));
    VehicleTrailerSelector* selector = VehicleTrailerSelector::instance;
    ASSERT_NE(selector, nullptr);
    VehicleSet* shown = GaragePicker::instance->getCurrentSet();
    ASSERT_NE(shown, nullptr);
    // The label is the vehicle's display name with its place in brackets, and the first place is
    // written as 1, not 0.
    EXPECT_EQ(selector->nameText->text(), shown->displayName() + "(1)");
    EXPECT_FALSE(selector->vehicleButton->activeSelf()) << "choosing the vehicle already";
    // Tied to hasTrailers() and not to a fixed value, so the test holds whether or not the player
    // owns a trailer at this point.
    EXPECT_EQ(selector->trailerButton->activeSelf(), GaragePicker::instance->hasTrailers());
}

}  // namespace
