// A contract through the real game on its built-in map: offered by a company site, accepted, loaded
// at its station, delivered at the other company, paid when its result is closed; the money, the
// experience and the saved profile show it. The result comes in its window, closed with its button.
#include <gtest/gtest.h>

#include "core/runtime/PendingWork.h"

#include <chrono>
#include <limits>
#include <sstream>
#include <thread>

#include "career/CareerHost.h"
#include "core/runtime/HostRegistry.h"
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
#include "vehicles/unit/GearShifter.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/VehicleUnit.h"
#include "app/GameApp.h"
#include "core/persistence/ProfileStore.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "environment/gps/GpsNavigator.h"
#include "environment/gps/MapCamera.h"
#include "core/runtime/MapOrigin.h"
#include "tests/app/RoadDriving.h"
#include "ui/ProfileListScreen.h"
#include "ui/TutorialManager.h"
#include "ui/map/ContractPanels.h"
#include "ui/map/MapScreen.h"
#include "ui/map/RoutePreview.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/ModShopSession.h"
#include "ui/workshop/VehicleServiceArea.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "environment/traffic/Pedestrians.h"
#include "world/objects/WorldObject.h"

using engine::Vector3;

namespace {

CompanySite* site(const std::string& id) {
    for (CompanySite* s : engine::findObjectsOfType<CompanySite>())
        if (s->destinations.size() > 0 && s->destinations.front()->stationRef().objectId == id) return s;
    return nullptr;
}

bool press(const char* name) { return test::UiDriver::pressDialogButton(name); }

// Nothing covers the screen: the last transfer's transition has played out and the advert that a
// finished contract brings is gone.
bool screenClear() {
    const bool covered = ScreenTransition::instance && ScreenTransition::instance->isRunning();
    const bool advert = AdCountdownScreen::instance && AdCountdownScreen::instance->screen &&
                        AdCountdownScreen::instance->screen->activeInHierarchy();
    return !covered && !advert;
}

// The result window's OK button while it shows.
engine::GameObject* resultOkButton() {
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>())
        if (b->gameObject()->name() == "OK" && b->gameObject()->activeInHierarchy() &&
            b->gameObject()->getComponentInParent<ContractResultWindow>())
            return b->gameObject();
    return nullptr;
}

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
    ASSERT_TRUE(game.waitFor(screenClear, 60.0));
    test::UiDriver ui(game.w());
    engine::GameObject* ok = resultOkButton();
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

// The starter truck's combination.
VehicleSet* setOf(DrivableVehicle* truck) { return truck ? dynamic_cast<VehicleSet*>(truck->group()) : nullptr; }

float speedOf(DrivableVehicle* truck) { return truck->body ? truck->body->velocity().magnitude() : 0.0f; }

std::string tutorialText() {
    engine::GameObject* g = test::UiDriver::find("Tutorial/Screen/View/Text");
    return g ? g->getComponent<engine::Text>()->text() : std::string("<no panel>");
}

// The balance a profile file holds (stored masked by a fixed offset).
std::int32_t storedMoney(ProfileStore& p) {
    const MoneyInfo& m = MoneyRegistry::instance->getMoney(MoneyType::Money);
    constexpr std::int32_t none = std::numeric_limits<std::int32_t>::min();
    const std::int32_t stored = p.getInt(m.id, none);
    // A balance never changed is not stored: the start value.
    return stored == none ? m.startValue : static_cast<std::int32_t>(static_cast<std::uint32_t>(stored) + MoneyInfo::storedOffset);
}

engine::GameObject* activeChild(engine::Component* c, const std::string& name) {
    std::vector<engine::Transform*> all;
    c->gameObject()->getComponentsInChildren(all, true);
    for (engine::Transform* t : all)
        if (t->gameObject()->name() == name && t->gameObject()->activeInHierarchy()) return t->gameObject();
    return nullptr;
}

MapPointButton* buttonOf(const MapPoint* point) {
    for (MapPointButton* b : engine::findObjectsOfType<MapPointButton>())
        if (b->point.get() == point) return b;
    return nullptr;
}

// A route's point `back` metres before its end (along the route) and the way it runs there.
std::pair<Vector3, Vector3> pointBeforeEnd(const std::vector<Vector3>& route, float back) {
    for (std::size_t i = route.size() - 1; i > 0; --i) {
        const Vector3 step = route[i] - route[i - 1];
        const float length = std::hypot(step.x, step.z);
        if (length >= back && length > 0.01f) return {route[i] - step * (back / length), step.normalized()};
        back -= length;
    }
    return {route.front(), (route[1] - route[0]).normalized()};
}

float routeLength(const std::vector<Vector3>& route) {
    float sum = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) sum += (route[i] - route[i - 1]).magnitude();
    return sum;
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

// A new player's first hours through the real game and its screens: the logo, a profile made on the
// profile list, the tutorial's steps, a contract taken on the map, the GPS route to the loading
// station driven (the truck steered by script along the route), the cargo loaded, driven to the
// other company and delivered, the result closed and paid, the level gained, and a visit to the
// town's workshop. Money, experience, level, the tutorial's step and the profile file are checked
// at each step.
TEST(CareerEndToEndTest, ANewPlayerIsLedFromTheLogoToTheFirstPayAndTheWorkshop) {
    test::Game game(true);
    GameApp* app = GameApp::getInstanceOrFind();
    ASSERT_NE(app, nullptr);
    app->showProfiles = true;
    test::UiDriver ui(game.w());
    auto saved = [&] {
        ProfileManager::instance->save(false);
        game.w().step(3);
        return std::make_unique<ProfileStore>(ProfileManager::currentStore()->folder);
    };

    // The logo, then a new profile by name on the profile list.
    ASSERT_TRUE(game.waitFor([] { return ProfileListScreen::instance && ProfileListScreen::instance->isShown(); }, 120.0));
    ASSERT_TRUE(ui.click("ProfileListScreen/Screen/New"));
    ASSERT_TRUE(ui.type("TextInputDialog/Screen/Panel/Input", "Rita"));
    ASSERT_TRUE(ui.click("TextInputDialog/Screen/Panel/Confirm"));
    game.w().step(2);
    ASSERT_TRUE(ui.click("ProfileListScreen/Screen/Selected/Play"));
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    ASSERT_TRUE(game.waitFor([&] {
        return game.playing() && site("Sawmill") && site("BuildersYard") && TutorialManager::instance && ContractManager::instance &&
               ExperienceLevels::instance && MoneyRegistry::instance;
    }));
    // The scripted driver keeps to its route and watches for no one on it: the traffic and the people
    // on the pavements have their own tests, and are off here.
    if (TrafficSpawner* traffic = TrafficSpawner::instance) traffic->setEnabled(false);
    if (PedestrianSpawner* people = PedestrianSpawner::instance) {
        people->setEnabled(false);
        for (Pedestrian* p : people->alive()) engine::destroy(p->gameObject());
    }
    game.w().step(3);
    TutorialManager* tutorial = TutorialManager::instance;
    ContractManager* manager = ContractManager::instance;
    ExperienceLevels* levels = ExperienceLevels::instance;
    const MoneyInfo& money = MoneyRegistry::instance->getMoney(MoneyType::Money);
    const std::int32_t startMoney = money.value();
    EXPECT_EQ(ProfileManager::currentStore()->name, "Rita");
    EXPECT_EQ(startMoney, money.startValue) << "a new player's balance";
    EXPECT_EQ(levels->getLevel(), 0);
    EXPECT_EQ(levels->getXp(), 0);
    ASSERT_EQ(tutorial->actual, 0) << "the tutorial greets the new player";
    {
        auto file = saved();
        EXPECT_EQ(storedMoney(*file), startMoney);
        EXPECT_EQ(file->getInt(TutorialManager::profileKey, -5), 0);
        EXPECT_EQ(file->getInt(ContractManager::countKey, 0), 0);
    }

    // The tutorial: welcome, get in, start the engine, drive off.
    ASSERT_TRUE(ui.click("Tutorial/Screen/View/Ok"));
    game.w().step();
    ASSERT_EQ(tutorial->actual, 1);
    DrivableVehicle* truck = test::Game::truck();
    ASSERT_TRUE(truck && truck->doorPos && Player::instance);
    VehicleSet* set = setOf(truck);
    ASSERT_NE(set, nullptr);
    game.w().stepSeconds(3.0);
    {
        const Vector3 door = truck->doorPos->position();
        const Vector3 out = truck->transform()->right() * (truck->transform()->inverseTransformPoint(door).x >= 0 ? 1.0f : -1.0f);
        Player::instance->transform()->setPosition(door + out * 1.2f + Vector3(0, 0.3f, 0));
    }
    game.w().step(30);
    game.tap(engine::KeyCode::F);
    ASSERT_EQ(DrivableVehicle::actual, truck);
    ASSERT_TRUE(game.waitFor([&] { return tutorial->actual == 2; }, 60.0));
    EXPECT_EQ(tutorialText(), Localization::translate("tutorial_engine"));
    game.tap(engine::KeyCode::I);
    ASSERT_TRUE(game.waitFor([&] { return tutorial->actual == 3; }, 60.0));
    game.tap(engine::KeyCode::Space);
    test::RouteFollower driver{game, *truck};
    driver.axes(0.0f, 0.6f, 0.0f);
    ASSERT_TRUE(game.waitFor([&] { return tutorial->actual == 4; }, 60.0)) << "driving off";
    driver.axes(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(game.waitFor([&] { return speedOf(truck) < 0.2f; }, 60.0));
    EXPECT_EQ(tutorialText(), Localization::translate("tutorial_contract"));

    // A contract from the sawmill, taken on the map: the site picked, an offer the truck's trailer
    // carries, its details with the route preview, accepted.
    game.tap(engine::KeyCode::N);
    ASSERT_TRUE(MapScreen::instance && MapScreen::instance->isOpen()) << "N opens the map";
    MapScreen* screen = MapScreen::instance;
    CompanySite* sawmill = site("Sawmill");
    ASSERT_TRUE(game.waitFor([&] { return buttonOf(sawmill) != nullptr; }, 60.0));
    MapCamera::instance->moveTo(sawmill->transform()->position(), 0.0f);
    game.w().stepSeconds(2.5);
    ui.clickAt(test::UiDriver::screenCentre(buttonOf(sawmill)->gameObject()));
    ASSERT_EQ(screen->selectedPoint(), sawmill);
    TravelPointView* panel = screen->travelPointUI.get();
    ASSERT_TRUE(game.waitFor([&] { return !panel->loading(); }, 60.0));
    ContractListItem* row = nullptr;
    for (const auto& r : panel->contractsView->rows()) {
        const std::shared_ptr<Contract>& c = r->contract();
        const bool open = c->levelUnlocked || c->requiredLevel <= levels->getLevel();
        if (c && open && set->acceptsLoad(c->load) && (!row || c->totalAmount < row->contract()->totalAmount)) row = r.get();
    }
    ASSERT_NE(row, nullptr) << "the sawmill offers a new player something the starter trailer carries";
    const std::shared_ptr<Contract> offer = row->contract();
    EXPECT_EQ(offer->end.objectId, "BuildersYard");
    game.w().step();
    ui.clickAt(test::UiDriver::screenCentre(row->gameObject()));
    ASSERT_EQ(screen->contract, offer);
    RoutePreview* preview = RoutePreview::instance;
    ASSERT_TRUE(game.waitFor([&] { return !preview->busy(); }, 60.0));
    ASSERT_EQ(preview->previewLines().size(), 1u);
    EXPECT_EQ(preview->stopMarkers().size(), 2u) << "the preview runs the roads from the sawmill to the builders' yard";
    EXPECT_GT(preview->previewLines()[0]->positionCount(), 10);
    ASSERT_TRUE(activeChild(screen->contractView.get(), "Accept"));
    ui.clickAt(test::UiDriver::screenCentre(activeChild(screen->contractView.get(), "Accept")));
    game.w().step(2);
    ASSERT_EQ(manager->actual, offer) << "accepted, it is the active contract";
    const double acceptedAt = host<CareerHost>().currentTime();
    ASSERT_TRUE(game.waitFor([&] { return tutorial->actual == 5; }, 30.0));
    EXPECT_EQ(tutorialText(), Localization::translate("tutorial_load"));
    game.tap(engine::KeyCode::N);
    EXPECT_FALSE(screen->isOpen());
    {
        auto file = saved();
        EXPECT_EQ(file->getInt(ContractManager::countKey, 0), 1);
        EXPECT_EQ(file->getString(ContractManager::actualKey, ""), offer->uid);
        EXPECT_EQ(file->getInt(TutorialManager::profileKey, 0), 5);
    }

    // The GPS leads to the loading station along the roads.
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    ASSERT_NE(gps, nullptr);
    // The route in the scene (the navigator keeps it in its own frame, which moves with the origin).
    auto route = [&] {
        std::vector<Vector3> r = gps->getRoutePoints();
        for (Vector3& p : r) p = gps->transform()->transformPoint(p);
        return r;
    };
    LoadingStation* loading = stationOf(offer->start);
    LoadingStation* unloading = stationOf(offer->end);
    ASSERT_TRUE(loading && unloading && loading->vehicleTrigger && unloading->vehicleTrigger);
    // Waits on the GPS's worker at the game's own pace, so that game time (and the contract's
    // deadline) does not run ahead while the worker searches.
    auto paced = [&](const std::function<bool()>& done, double wallSeconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            game.w().step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    };
    auto routeTo = [&](LoadingStation* station) -> ::testing::AssertionResult {
        if (paced([&] {
                const auto r = route();
                return r.size() >= 2 && (r.back() - station->transform()->position()).magnitude() < 40.0f &&
                       (r.front() - truck->transform()->position()).magnitude() < 40.0f;
            }, 120.0))
            return ::testing::AssertionSuccess();
        const auto r = route();
        auto out = ::testing::AssertionFailure() << r.size() << " route points after " << gps->searches() << " searches, target "
                                                 << gps->getTargetPlace().objectId << "/" << gps->getTargetPlace().childId << ", origin "
                                                 << (gps->getRouteOrigin() ? "set" : "none");
        if (!r.empty())
            out << ", from " << (r.front() - truck->transform()->position()).magnitude() << " m off the truck to "
                << (r.back() - station->transform()->position()).magnitude() << " m off the station";
        return out;
    };
    ASSERT_TRUE(routeTo(loading)) << "a GPS route from the truck to the sawmill's station";
    const float straight = (loading->transform()->position() - truck->transform()->position()).magnitude();
    EXPECT_GT(routeLength(route()), straight) << "by the roads, not across the fields";

    // Out of town along the GPS route: through the town crossing and up the farm road.
    auto onMap = [](engine::Transform* t) { return MapOrigin::localToWorld(t->position()); };
    const engine::Vector3D crossing = onMap(WorldMapStore::instance->findLoadedObject("TownCrossing")->transform());
    float nearestCrossing = 1e9f;
    ASSERT_TRUE(driver.drive(route, onMap(loading->vehicleTrigger->transform()), 600.0, [&] {
        const engine::Vector3D at = onMap(truck->transform());
        nearestCrossing = std::min(nearestCrossing, float(std::hypot(at.x - crossing.x, at.z - crossing.z)));
        return driver.metres > 450.0f;
    })) << "stuck after " << driver.metres << " m";
    EXPECT_LT(nearestCrossing, 12.0f) << "through the town crossing";
    EXPECT_GT(double(driver.onRoad) / double(std::max(1, driver.grounded)), 0.9) << "on the road";

    // The long way past the farm is skipped: the truck is put on the route 250 m before its end, and
    // driven from there onto the station's pad. (To the builders' yard it is put there rolling at the
    // speed it would come up the road with: the first contract's deadline leaves little time.)
    auto skipTo = [&](float before, float speed) -> ::testing::AssertionResult {
        const auto r = route();
        if (r.size() < 2) return ::testing::AssertionFailure() << "no route";
        driver.axes(0.0f, 0.0f, 1.0f);
        auto [at, way] = pointBeforeEnd(r, before);
        way.y = 0.0f;
        const int searches = gps->searches();
        const engine::Vector3D start = MapOrigin::localToWorld(at + Vector3(0, 0.8f, 0));
        const engine::Quaternion facing = engine::Quaternion::lookRotation(way.normalized());
        truck->teleport(MapOrigin::worldToLocal(start), facing);
        set->holdUntilGround(nullptr);
        if (!game.waitFor([&] { return !set->holdingForGround(); })) return ::testing::AssertionFailure() << "no ground";
        if (!paced([&] { return gps->searches() > searches + 1; }, 60.0)) return ::testing::AssertionFailure() << "no new search";
        // The ground ahead streams in on workers (slowly under the sanitizers): the approach waits for
        // the streaming's own work to be done.
        int calm = 0;
        if (!paced([&] { return (calm = PendingWork::streaming().count() == 0 ? calm + 1 : 0) >= 30; }, 120.0))
            return ::testing::AssertionFailure() << "the streaming never came to rest";
        // How long the search and the streaming took on the clock decided how long the truck stood
        // there in game time (on a slope it creeps): it is put back on its point before it is set rolling.
        truck->teleport(MapOrigin::worldToLocal(start), facing);
        set->holdUntilGround(nullptr);
        if (!game.waitFor([&] { return !set->holdingForGround(); })) return ::testing::AssertionFailure() << "no ground";
        // Rolling at the speed it would have come up the road with.
        for (int i = 0; i < set->partCount(); ++i)
            if (VehicleUnit* u = set->part(i); u && u->body) u->body->setVelocity(truck->transform()->forward() * speed);
        return ::testing::AssertionSuccess();
    };
    auto stopOn = [&](LoadingStation* station) -> ::testing::AssertionResult {
        test::RouteFollower last{game, *truck};
        last.cruise = 8.0f;
        // The route as it stands when the approach starts, kept in map coordinates: a search the GPS
        // worker ends at some moment of the drive (later on a loaded machine) must not change the
        // way in the middle of the approach.
        std::vector<engine::Vector3D> fixed;
        for (const Vector3& p : route()) fixed.push_back(MapOrigin::localToWorld(p));
        auto path = [fixed] {
            std::vector<Vector3> r;
            for (const engine::Vector3D& p : fixed) r.push_back(MapOrigin::worldToLocal(p));
            return r;
        };
        // Where the truck was every two seconds, for the failure message: a stall on a climb and a
        // wrong turn read differently.
        std::ostringstream trace;
        int frame = 0;
        auto sample = [&] {
            if (frame++ % 120 == 0) {
                const engine::Vector3D at = onMap(truck->transform());
                trace << " (" << int(at.x) << "," << int(at.y) << "," << int(at.z) << " "
                      << (truck->body ? truck->body->velocity().magnitude() : 0.0f) << " m/s";
                if (auto* c = truck->gameObject()->getComponentInChildren<SimpleVehicleController>())
                    trace << " g" << c->currentGear() << " " << int(c->rpm) << "rpm " << int(c->lastDriveTorque()) << "Nm"
                          << (c->isOn ? "" : " off") << " clutch " << (c->shifter ? c->shifter->clutchValue() : -1.0f);
                trace << ")";
            }
            return false;
        };
        if (!last.drive(path, onMap(station->vehicleTrigger->transform()), 600.0, sample)) {
            const engine::Vector3D goal = onMap(station->vehicleTrigger->transform());
            return ::testing::AssertionFailure() << "not on the pad; " << last.metres << " m driven, "
                                                 << (truck->transform()->position() - station->vehicleTrigger->transform()->position()).magnitude()
                                                 << " m off; the pad at (" << int(goal.x) << "," << int(goal.y) << "," << int(goal.z)
                                                 << "), the route " << routeLength(path()) << " m from "
                                                 << (path().front() - truck->transform()->position()).magnitude()
                                                 << " m off the truck; the truck at (x,y,z speed) every 2 s:" << trace.str();
        }
        if (double(last.onRoad) / double(std::max(1, last.grounded)) < 0.6)
            return ::testing::AssertionFailure() << "off the road: " << last.onRoad << " of " << last.grounded;
        // The station asks whether to skip the parking; the transfer runs behind the screen
        // transition, then tells what moved.
        if (!game.waitFor([&] { return press("YES"); }, 60.0)) return ::testing::AssertionFailure() << "no question";
        if (!game.waitFor([&] { return press("OK"); }, 60.0)) return ::testing::AssertionFailure() << "no transfer message";
        last.release();
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(skipTo(250.0f, 0.0f));
    ASSERT_TRUE(stopOn(loading));
    EXPECT_GT(truck->loadedBulkFor(*offer), 0.0f) << "loaded";
    EXPECT_EQ(offer->getGpsTarget(), offer->end) << "now to the builders' yard";
    ASSERT_TRUE(game.waitFor([&] { return tutorial->actual == 6; }, 30.0));
    EXPECT_EQ(tutorialText(), Localization::translate("tutorial_deliver"));
    EXPECT_EQ(money.value(), startMoney) << "nothing paid for loading";

    // To the builders' yard: the GPS route runs the roads; the long way across the map is skipped
    // (the truck put on the route 250 m before the yard), the rest driven onto the pad.
    ASSERT_TRUE(routeTo(unloading)) << "a GPS route from the sawmill to the builders' yard";
    EXPECT_GT(routeLength(route()), (unloading->transform()->position() - truck->transform()->position()).magnitude());
    ASSERT_TRUE(skipTo(250.0f, 8.0f));
    ASSERT_TRUE(stopOn(unloading));
    EXPECT_FLOAT_EQ(truck->loadedBulkFor(*offer), 0.0f) << "delivered";
    const double deliveredAt = host<CareerHost>().currentTime();
    ASSERT_TRUE(game.waitFor([&] { return tutorial->actual == 7; }, 30.0));
    EXPECT_EQ(tutorialText(), Localization::translate("tutorial_paid"));
    // More than the trailer takes at once: the further travels are made by teleport, as the first
    // case does.
    for (int travel = 0; travel < 4 && !offer->isFullyDelivered(); ++travel) {
        for (LoadingStation* s : {loading, unloading}) {
            ASSERT_TRUE(game.waitFor([] { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }, 60.0));
            truck->teleport(s->vehicleTrigger->transform()->position() + Vector3(0, 0.6f, 0), s->transform()->rotation());
            set->holdUntilGround(nullptr);
            ASSERT_TRUE(game.waitFor([&] { return !set->holdingForGround(); }));
            ASSERT_TRUE(game.waitFor([&] { return press("YES"); }, 60.0));
            ASSERT_TRUE(game.waitFor([&] { return press("OK"); }, 60.0));
        }
    }
    ASSERT_TRUE(offer->isFullyDelivered());
    const double fullyAt = host<CareerHost>().currentTime();

    // The result shows; closing it pays, and the experience brings the first level.
    ContractResultWindow* window = ContractResultWindow::instance;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(game.waitFor([&] { return window->isShown(); }, 60.0)) << "the result window";
    EXPECT_EQ(offer->status, ContractStatus::Completed) << "accepted at " << acceptedAt << " h, due at " << offer->expiresTime
                                                        << " h, delivered at " << deliveredAt << " h, fully at " << fullyAt << " h";
    EXPECT_EQ(money.value(), startMoney) << "not paid while the result is open";
    ASSERT_TRUE(game.waitFor(screenClear, 60.0));
    engine::GameObject* ok = resultOkButton();
    ASSERT_NE(ok, nullptr);
    ui.clickAt(test::UiDriver::screenCentre(ok));
    EXPECT_FALSE(window->isShown());
    const std::int32_t paid = money.value();
    EXPECT_EQ(paid, startMoney + offer->earnings());
    EXPECT_GT(offer->earnings(), 0);
    std::int64_t gained = offer->earnedXp() + offer->xpBonus;
    EXPECT_EQ(levels->getXp(), gained) << "the experience went in";
    ASSERT_TRUE(game.waitFor([&] { return tutorial->actual == 8; }, 30.0));
    EXPECT_EQ(tutorialText(), Localization::translate("tutorial_done"));
    ASSERT_TRUE(ui.click("Tutorial/Screen/View/Ok"));
    game.w().step();
    EXPECT_EQ(tutorial->actual, -1) << "the tutorial is over";
    {
        auto file = saved();
        EXPECT_EQ(storedMoney(*file), paid);
        EXPECT_EQ(file->getInt(ExperienceLevels::xpKey, -1), gained);
        EXPECT_EQ(file->getInt(TutorialManager::profileKey, 0), -1);
    }

    // The first level takes more than one contract: further ones from the sawmill, each accepted,
    // loaded and delivered with the truck moved between the stations by teleport (the driving was
    // shown above), and paid when its result is closed, until the experience brings the level.
    std::int32_t balance = paid;
    for (int n = 0; n < 25 && levels->getLevel() < 1; ++n) {
        std::shared_ptr<Contract> next;
        auto offers = site("Sawmill")->offerContracts();
        for (int i = 0; i < 1000 && !next; ++i) {
            const OfferRoutine::Step step = offers->next();
            if (step == OfferRoutine::Step::End) break;
            if (step == OfferRoutine::Step::Offer && set->acceptsLoad(offers->current()->load)) next = offers->current();
        }
        ASSERT_TRUE(next) << "contract " << n;
        ASSERT_TRUE(manager->tryAcceptContract(next));
        for (int travel = 0; travel < 6 && !next->isFullyDelivered(); ++travel)
            for (const PlaceRef& place : {next->start, next->end}) {
                LoadingStation* s = stationOf(place);
                ASSERT_TRUE(s && s->vehicleTrigger);
                ASSERT_TRUE(game.waitFor([] { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }, 60.0));
                truck->teleport(s->vehicleTrigger->transform()->position() + Vector3(0, 0.6f, 0), s->transform()->rotation());
                set->holdUntilGround(nullptr);
                ASSERT_TRUE(game.waitFor([&] { return !set->holdingForGround(); }));
                ASSERT_TRUE(game.waitFor([&] { return press("YES"); }, 60.0)) << "contract " << n << " at " << place.objectId;
                ASSERT_TRUE(game.waitFor([&] { return press("OK"); }, 60.0));
            }
        ASSERT_TRUE(next->isFullyDelivered());
        ASSERT_TRUE(game.waitFor([&] { return window->isShown() && window->contract() == next; }, 60.0));
        EXPECT_EQ(money.value(), balance) << "paid only when the result is closed";
        ASSERT_TRUE(game.waitFor(screenClear, 60.0));
        window->hide();
        balance += next->earnings();
        gained += next->earnedXp() + next->xpBonus;
        EXPECT_EQ(money.value(), balance) << "contract " << n;
    }
    std::int64_t left = gained;
    int level = 0;
    while (left >= levels->xpForLevel(level)) left -= levels->xpForLevel(level++);
    EXPECT_GE(level, 1) << gained << " xp";
    EXPECT_EQ(levels->getLevel(), level) << "the level up";
    EXPECT_EQ(levels->getXp(), left);
    {
        auto file = saved();
        EXPECT_EQ(storedMoney(*file), balance);
        EXPECT_EQ(file->getInt(ExperienceLevels::levelKey, 0), level);
        EXPECT_EQ(file->getInt(ExperienceLevels::xpKey, -1), left);
        EXPECT_EQ(file->getInt(ContractManager::countKey, -1), 0);
        EXPECT_EQ(file->getInt(ContractManager::resultCountKey, -1), 0);
        EXPECT_EQ(file->getInt(TutorialManager::profileKey, 0), -1);
    }

    // Back in town (the drive there skipped), onto the workshop's bay: the workshop opens; leaving
    // it puts the truck at the bay's exit, nothing bought.
    ASSERT_TRUE(game.waitFor([] { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }, 60.0));
    // The workshop is looked up again once the truck stands in town: the copy loaded while it was
    // far away may be streamed out and loaded afresh around it.
    auto serviceArea = [] () -> VehicleServiceArea* {
        WorldObject* workshop = WorldMapStore::instance->findLoadedObject("TownWorkshop");
        auto* a = workshop ? workshop->gameObject()->getComponentInChildren<VehicleServiceArea>() : nullptr;
        return a && a->center && a->exit ? a : nullptr;
    };
    ASSERT_NE(serviceArea(), nullptr);
    const engine::Vector3D bay = onMap(serviceArea()->center.get()), from = bay + engine::Vector3D(0, 0, 70);
    truck->teleport(MapOrigin::worldToLocal(from + engine::Vector3D(0, 1, 0)), engine::Quaternion::lookRotation(Vector3(0, 0, -1)));
    set->holdUntilGround(nullptr);
    ASSERT_TRUE(game.waitFor([&] { return !set->holdingForGround(); }));
    test::RouteFollower toBay{game, *truck};
    toBay.cruise = 6.0f;
    ASSERT_TRUE(toBay.drive([&] { return std::vector<Vector3>{MapOrigin::worldToLocal(from), MapOrigin::worldToLocal(bay)}; },
                            engine::Vector3D(bay.x, from.y, bay.z), 300.0));
    if (!game.waitFor([] { return ModShopSession::instance && ModShopSession::instance->active; }, 60.0)) {
        std::string lines;
        for (const std::string& l : game.w().log().lines())
            if (l.find("orkshop") != std::string::npos || l.find("rigger") != std::string::npos || l.find("ransition") != std::string::npos)
                lines += l + "\n";
        const Vector3 at = truck->transform()->position() - MapOrigin::worldToLocal(bay);
        VehicleServiceArea* area = serviceArea();
        FAIL() << "the workshop did not open; the truck stands " << at.x << ", " << at.y << ", " << at.z << " off the bay's centre at "
               << speedOf(truck) << " m/s, trigger " << (area && area->trigger && area->trigger->activeInHierarchy() ? "on" : "off") << "\n" << lines;
    }
    toBay.release();
    ASSERT_TRUE(game.waitFor([] { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }, 60.0));
    EXPECT_NE(ModMenu::instance, nullptr);
    ModShopSession::instance->exit();
    ASSERT_TRUE(game.waitFor([] { return !ModShopSession::instance->active; }, 60.0)) << "left";
    ASSERT_TRUE(game.waitFor([] { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }, 60.0));
    DrivableVehicle* back = DrivableVehicle::actual ? DrivableVehicle::actual : test::Game::truck();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(serviceArea(), nullptr);
    EXPECT_LT((back->transform()->position() - serviceArea()->exit->position()).magnitude(), 8.0f) << "at the bay's exit";
    EXPECT_EQ(money.value(), balance) << "nothing bought";
    auto file = saved();
    EXPECT_EQ(storedMoney(*file), balance);
    EXPECT_EQ(file->getInt(ExperienceLevels::levelKey, 0), level);
}
