// A contract through the real game on its built-in map: offered by a company site, accepted, loaded
// at its station, delivered at the other company, paid when its result is closed; the money, the
// experience and the saved profile show it. The result comes in its window, closed with its button.
#include <gtest/gtest.h>

#include "career/CompanySite.h"
#include "career/ContractManager.h"
#include "career/ContractResultWindow.h"
#include "career/ExperienceLevels.h"
#include "career/LoadingStation.h"
#include "career/MoneyRegistry.h"
#include "career/TransportCompany.h"
#include "core/persistence/ProfileManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "core/text/Localization.h"
#include "tests/app/GameFixture.h"
#include "tests/support/UiDriver.h"
#include "ui/AdCountdownScreen.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenTransition.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/VehicleUnit.h"

using engine::Vector3;

namespace {

CompanySite* site(const std::string& id) {
    for (CompanySite* s : engine::findObjectsOfType<CompanySite>())
        if (s->destinations.size() > 0 && s->destinations.front()->stationRef().objectId == id) return s;
    return nullptr;
}

bool press(const char* name) { return test::UiDriver::pressDialogButton(name); }

LoadingStation* stationOf(const PlaceRef& place) {
    for (LoadingStation* s : engine::findObjectsOfType<LoadingStation>())
        if (s->stationRef() == place) return s;
    return nullptr;
}

}  // namespace

TEST(CareerEndToEndTest, AContractIsTakenLoadedDeliveredAndPaid) {
    test::Game game;
    ASSERT_TRUE(game.waitFor([&] { return game.playing(); })) << "the map and the starter truck";
    ASSERT_TRUE(game.waitFor([] { return site("Sawmill") && site("BuildersYard") && TransportCompanyDepot::instance; }))
        << "the company sites and the depot come with the map";
    ContractManager* manager = ContractManager::instance;
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(ExperienceLevels::instance, nullptr);
    ASSERT_NE(TransportCompanyRegistry::instance, nullptr);

    // Into the starter truck.
    DrivableVehicle* truck = test::Game::truck();
    game.w().stepSeconds(2.0);
    Player::instance->teleport(truck->exitPos.get(), Vector3::zero());
    game.w().step(5);
    game.tap(engine::KeyCode::F);
    ASSERT_EQ(DrivableVehicle::actual, truck);
    auto* set = dynamic_cast<VehicleSet*>(truck->group());
    ASSERT_NE(set, nullptr);

    // The sawmill offers; take one its trailer can carry.
    std::shared_ptr<Contract> offer;
    auto routine = site("Sawmill")->offerContracts();
    for (int i = 0; i < 1000 && !offer; ++i) {
        OfferRoutine::Step s = routine->next();
        if (s == OfferRoutine::Step::End) break;
        if (s == OfferRoutine::Step::Offer && set->acceptsLoad(routine->current()->load)) offer = routine->current();
    }
    ASSERT_TRUE(offer) << "the sawmill offers boards or MDF to the builders' yard";
    EXPECT_EQ(offer->end.objectId, "BuildersYard");
    ASSERT_TRUE(manager->tryAcceptContract(offer));
    ASSERT_EQ(manager->actual, offer);
    EXPECT_EQ(offer->getGpsTarget(), offer->start) << "the GPS leads to the loading station";

    MoneyInfo& money = MoneyRegistry::instance->getMoney(MoneyType::Money);
    const std::int32_t moneyBefore = money.value();
    const int xpBefore = ExperienceLevels::instance->getXp();

    // Stands the truck in a station's vehicle area, waits for the ground and the question, and skips
    // the parking.
    auto arriveAt = [&](const PlaceRef& place) -> ::testing::AssertionResult {
        LoadingStation* station = stationOf(place);
        if (!station || !station->vehicleTrigger) return ::testing::AssertionFailure() << "no station " << place.objectId;
        // The last transfer's screen transition has played out (a new one is not started over it).
        if (!game.waitFor([] { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }, 60.0))
            return ::testing::AssertionFailure() << "the screen transition never ended";
        Vector3 at = station->vehicleTrigger->transform()->position();
        truck->teleport(at + Vector3(0, 0.6f, 0), station->transform()->rotation());
        set->holdUntilGround(nullptr);
        if (!game.waitFor([&] { return !set->holdingForGround(); })) return ::testing::AssertionFailure() << "no ground";
        if (!game.waitFor([&] { return press("YES"); }, 60.0)) return ::testing::AssertionFailure() << "no question at " << place.objectId;
        // The transfer runs behind the screen transition, then tells what moved.
        if (!game.waitFor([&] { return press("OK"); }, 60.0)) {
            std::string tail;
            const auto& lines = game.w().log().lines();
            for (const std::string& l : lines)
                if (l.find("Saving") == std::string::npos && l.find("Save") == std::string::npos &&
                    l.find("save vehicle") == std::string::npos)
                    tail += l + "\n";
            MessageDialog* d = MessageDialog::instance;
            std::string shown = d && d->isShown() && d->text ? d->text->text() : std::string("(none)");
            return ::testing::AssertionFailure() << "no transfer message; dialog: " << shown << "\n" << tail;
        }
        return ::testing::AssertionSuccess();
    };

    for (int travel = 0; travel < 4 && !offer->isFullyDelivered(); ++travel) {
        ASSERT_TRUE(arriveAt(offer->start));
        EXPECT_GT(truck->loadedBulkFor(*offer), 0.0f) << "loaded";
        EXPECT_EQ(offer->getGpsTarget(), offer->end) << "now to the destination";
        ASSERT_TRUE(arriveAt(offer->end));
        EXPECT_FLOAT_EQ(truck->loadedBulkFor(*offer), 0.0f) << "delivered";
    }
    ASSERT_TRUE(offer->isFullyDelivered());

    // The contract ends and its result shows; closing it pays.
    ASSERT_TRUE(game.waitFor([&] { return !manager->results.empty() || offer->status != ContractStatus::Running; }));
    EXPECT_EQ(offer->status, ContractStatus::Completed);
    EXPECT_EQ(manager->actual, nullptr);
    EXPECT_EQ(money.value(), moneyBefore) << "not paid before the result is closed";
    ContractResultWindow* window = ContractResultWindow::instance;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(game.waitFor([&] { return window->isShown(); }, 60.0)) << "the result window";
    EXPECT_EQ(window->contract(), offer);
    EXPECT_EQ(window->statusText->text(), Localization::translate("completed"));
    EXPECT_EQ(money.value(), moneyBefore) << "not paid while the window is open";
    // Closed with its OK button, as the player does once the last transfer's cover and the advert
    // that the finished contract brings have cleared.
    ASSERT_TRUE(game.waitFor([] {
        const bool covered = ScreenTransition::instance && ScreenTransition::instance->isRunning();
        const bool advert = AdCountdownScreen::instance && AdCountdownScreen::instance->screen &&
                            AdCountdownScreen::instance->screen->activeInHierarchy();
        return !covered && !advert;
    }, 60.0));
    test::UiDriver ui(game.w());
    engine::GameObject* ok = nullptr;
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>())
        if (b->gameObject()->name() == "OK" && b->gameObject()->activeInHierarchy() &&
            b->gameObject()->getComponentInParent<ContractResultWindow>())
            ok = b->gameObject();
    ASSERT_NE(ok, nullptr);
    ui.clickAt(test::UiDriver::screenCentre(ok));
    EXPECT_FALSE(window->isShown());
    EXPECT_TRUE(manager->results.empty());
    EXPECT_EQ(money.value(), moneyBefore + offer->earnings());
    EXPECT_GT(offer->earnings(), 0);
    ExperienceLevels* levels = ExperienceLevels::instance;
    const std::int64_t gained = offer->earnedXp() + offer->xpBonus;
    EXPECT_GT(gained, 0);
    EXPECT_TRUE(levels->getXp() == xpBefore + gained || levels->getLevel() > 0) << "the experience went in";

    // The profile on disk holds it: no contract left, nothing more to pay, the new balance.
    game.w().step(5);  // the save routine runs
    ProfileStore* current = ProfileManager::currentStore();
    ASSERT_NE(current, nullptr);
    ProfileStore saved(current->folder);
    EXPECT_EQ(saved.getInt(ContractManager::countKey, -1), 0);
    EXPECT_EQ(saved.getInt(ContractManager::resultCountKey, -1), 0);
    EXPECT_EQ(saved.getInt(ExperienceLevels::xpKey, -1), levels->getXp());
    EXPECT_TRUE(game.w().logContains("Analytics FinishContract: Completed"));
}

namespace {

// Every offer of one routine run, stepped to its end.
std::vector<std::shared_ptr<Contract>> allOffers(CompanySite& site) {
    std::vector<std::shared_ptr<Contract>> out;
    auto routine = site.offerContracts();
    for (int i = 0; routine && i < 5000; ++i) {
        OfferRoutine::Step s = routine->next();
        if (s == OfferRoutine::Step::End) break;
        if (s == OfferRoutine::Step::Offer) out.push_back(routine->current());
    }
    return out;
}

// Seated in the starter truck.
DrivableVehicle* seat(test::Game& game) {
    DrivableVehicle* truck = test::Game::truck();
    game.w().stepSeconds(2.0);
    Player::instance->teleport(truck->exitPos.get(), Vector3::zero());
    game.w().step(5);
    game.tap(engine::KeyCode::F);
    return DrivableVehicle::actual == truck ? truck : nullptr;
}

}  // namespace

// The depot's offers on the built-in map: driving the starter combination (it carries loads itself)
// and working for no company, the depot has nothing (lent trailers go to a bare tractor only);
// working for a company whose vehicle carries cargo, every offer names that vehicle and one of its
// loads, pays the plain base price and comes with it; the offers are kept for a minute, then made anew.
TEST(CareerEndToEndTest, TheDepotOffersTheCompanyVehiclesLoadsAndRenewsItsOffers) {
    test::Game game;
    ASSERT_TRUE(game.waitFor([&] { return game.playing(); }));
    ASSERT_TRUE(game.waitFor([] { return site("Sawmill") && site("BuildersYard") && TransportCompanyDepot::instance; }));
    double clock = 1000.0;
    CompanySite::realClock = [&clock] { return clock; };
    struct ClockReset {
        ~ClockReset() { CompanySite::realClock = nullptr; }
    } reset;
    ASSERT_NE(seat(game), nullptr);
    TransportCompanyDepot* depot = TransportCompanyDepot::instance;
    EXPECT_TRUE(allOffers(*depot).empty()) << "no lent trailer for a combination that carries loads";

    TransportCompanyRegistry* registry = TransportCompanyRegistry::instance;
    ASSERT_FALSE(registry->companies.empty());
    registry->setCompany(registry->companies.front());
    auto vehicle = registry->getCompanyVehicle();
    ASSERT_TRUE(vehicle.has_value());
    ASSERT_FALSE(vehicle->compatibleLoads.empty()) << "the built-in companies lend a vehicle that carries cargo";
    clock += 61.0;
    const auto offers = allOffers(*depot);
    ASSERT_FALSE(offers.empty()) << "the depot offers the company vehicle's loads";
    for (const auto& c : offers) {
        EXPECT_TRUE(vehicle->acceptsLoad(c->load));
        ASSERT_TRUE(c->getVehicle().has_value()) << "a depot offer comes with a vehicle";
        EXPECT_EQ(c->getVehicle()->id, vehicle->id) << "the company vehicle itself";
        EXPECT_NE(c->start.objectId, c->end.objectId);
    }
    // Within the minute the same offers come back; after it, new ones.
    clock += 30.0;
    EXPECT_EQ(allOffers(*depot), offers);
    clock += 31.0;
    const auto renewed = allOffers(*depot);
    ASSERT_FALSE(renewed.empty());
    EXPECT_NE(renewed.front(), offers.front()) << "a new generation";
}

// The parking path with the real truck and trailer: saying no to skipping marks a parking area for
// the trailer; standing it there still loads the cargo, with the hand-loading experience.
TEST(CareerEndToEndTest, ParkingTheTrailerInItsMarkedAreaLoadsTheCargoWithTheHandLoadingBonus) {
    test::Game game;
    ASSERT_TRUE(game.waitFor([&] { return game.playing(); }));
    ASSERT_TRUE(game.waitFor([] { return site("Sawmill") && site("BuildersYard") && TransportCompanyDepot::instance; }));
    DrivableVehicle* truck = seat(game);
    ASSERT_NE(truck, nullptr);
    auto* set = dynamic_cast<VehicleSet*>(truck->group());
    ASSERT_NE(set, nullptr);
    VehicleUnit* trailer = truck->towedUnit();
    ASSERT_NE(trailer, nullptr) << "the starter truck tows its trailer";

    std::shared_ptr<Contract> offer;
    for (const auto& c : allOffers(*site("Sawmill")))
        if (!offer && set->acceptsLoad(c->load)) offer = c;
    ASSERT_TRUE(offer);
    ContractManager* manager = ContractManager::instance;
    ASSERT_TRUE(manager->tryAcceptContract(offer));
    LoadingStation* station = stationOf(offer->start);
    ASSERT_NE(station, nullptr);

    // Into the station's vehicle area; no to skipping: an area per unit that takes the load.
    ASSERT_TRUE(game.waitFor([] { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }, 60.0));
    const engine::Quaternion facing = station->transform()->rotation();
    truck->teleport(station->vehicleTrigger->transform()->position() + Vector3(0, 0.6f, 0), facing);
    set->holdUntilGround(nullptr);
    ASSERT_TRUE(game.waitFor([&] { return !set->holdingForGround(); }));
    ASSERT_TRUE(game.waitFor([] { return press("NO"); }, 60.0)) << "the question to skip the parking";
    ASSERT_EQ(station->parkingAreas.size(), 1u) << "an area for the trailer; the tractor has no cargo space to park";
    EXPECT_FALSE(game.w().logContains("Missing parking area"));
    for (auto& a : station->parkingAreas)
        for (int covered : station->occupiedSlots())
            EXPECT_GT((a->transform()->position() - station->areasPos[size_t(covered)]->position()).magnitude(), 1.0f)
                << "no area under the goods";
    EXPECT_EQ(offer->remaining, offer->totalAmount) << "nothing loaded yet";

    // The trailer stood in its area (the truck placed so that the straight rig puts it there).
    engine::GameObject* area = station->parkingAreas.front().get();
    const engine::Quaternion r = area->transform()->rotation();
    const Vector3 local = facing.inverse() * (trailer->transform()->position() - truck->transform()->position());
    truck->teleport(area->transform()->position() - r * local + Vector3(0, 0.6f, 0), r);
    set->holdUntilGround(nullptr);
    ASSERT_TRUE(game.waitFor([&] { return station->parkingAreas.empty(); }, 60.0)) << "parked and stopped: the areas go";
    ASSERT_TRUE(game.waitFor([] { return press("OK"); }, 60.0)) << "the load message";
    EXPECT_GT(truck->loadedBulkFor(*offer), 0.0f) << "loaded";
    EXPECT_LT(offer->remaining, offer->totalAmount);
    EXPECT_GT(offer->xpBonus, 0) << "parked by hand: the hand-loading experience";
}
