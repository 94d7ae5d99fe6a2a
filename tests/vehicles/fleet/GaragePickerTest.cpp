// The garage picker: previewing owned sets on the workshop stage, stepping through them, bringing
// the chosen vehicle and trailer out at the garage, and never leaving a preview on the stage.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/vehicles/fleet/FleetFixture.h"
#include "vehicles/fleet/GarageArea.h"
#include "vehicles/fleet/GaragePicker.h"
#include "vehicles/unit/VehicleHost.h"
#include "career/PlaceTrigger.h"
#include "engine/resources/Resources.h"
#include "tests/support/FakeHosts.h"
#include "vehicles/fleet/FleetHost.h"
#include "core/runtime/HostRegistry.h"

using namespace fleet_test;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Adds to the fleet world one garage at x 500, the picker, and two hosts that record what the
// picker asks for. Tests read the counters and the menu list instead of needing a real player or
// real screens.
struct GarageWorld : FleetWorld {
    GaragePicker* picker = nullptr;
    GarageArea* garage = nullptr;
    int playerDisabled = 0, playerEnabled = 0;
    std::vector<std::string> menus;
    Vector3 stage;

    // The player and the menus as the garage reaches them.
    struct Players : VehicleHost::Null {
        // Set right after the host is installed; the overrides use it unchecked, so it has to be
        // in place before the picker can call them.
        GarageWorld* g = nullptr;
        void disablePlayer() override { ++g->playerDisabled; }
        void enablePlayer() override { ++g->playerEnabled; }
    };
    struct Menus : FleetHost::Null {
        GarageWorld* g = nullptr;
        // Says that each menu exists until a test replaces it.
        std::function<bool(std::string_view)> menuShown = [](std::string_view) { return true; };
        // Gives no answer by default, which is distinct from answering false; the trigger test
        // swaps in a real condition.
        std::function<std::optional<bool>()> room = [] { return std::nullopt; };
        void goToMenu(std::string_view m) override { g->menus.emplace_back(m); }
        bool hasMenu(std::string_view m) override { return menuShown(m); }
        std::optional<bool> garageHasRoom() override { return room(); }
    };
    Menus* fleetHost = nullptr;

    GarageWorld() {
        picker = GaragePicker::ensure();
        GameObject* g = w.create("Garage");
        // Kept inactive until the three spots are assigned, so the garage is never active with
        // them unset.
        g->setActive(false);
        g->transform()->setPosition({500, 0, 0});
        garage = g->addComponent<GarageArea>();
        // Positions are local to the garage, so VehicleCenter at -4 ends up at world x 496 and
        // TrailerCenter at 504. garageSpot looks the spots up by these names.
        auto spot = [&](const char* name, Vector3 at) {
            GameObject* o = engine::GameObject::create(name, g->transform());
            o->transform()->setLocalPosition(at);
            return o->transform();
        };
        garage->vehicleCenter = spot("VehicleCenter", {-4, 0, 0});
        garage->trailerCenter = spot("TrailerCenter", {4, 0, 0});
        garage->playerAreaPos = spot("PlayerAreaPos", {0, 0, -12});
        g->setActive(true);
        test::installHost<VehicleHost, Players>().g = this;
        fleetHost = &test::installHost<FleetHost, Menus>();
        fleetHost->g = this;
        // The stage point comes from the FleetHost, so it is read after that host has been
        // installed.
        stage = host<FleetHost>().workshopSpawnPoint()->position();
        w.step();
    }

    // The name has to be one that the constructor created, because the result of find is used
    // unchecked.
    Vector3 garageSpot(const char* name) { return garage->transform()->find(name)->position(); }
    // Takes a number in the owned list, not a position in the picker's lists.
    VehicleUnit* head(int own) { return fleet->findLiveUnit(own, 0); }
};

}  // namespace

TEST(GaragePicker, PreviewsStepsAndBringsTheChoiceOut) {
    GarageWorld gw;
    for (const char* id : {"TestTractor", "TestBus", "TestTractor", "TestTrailerSet"}) gw.buy(id, {0, 0, 0}, false);
    // Putting everything away also clears the out flags, so the one set by hand below is the only
    // one standing when the picker opens.
    gw.fleet->putAwaySets(std::nullopt);
    VehicleFleet::setInstanceFlag(1, true);  // the bus was out before

    gw.picker->openPicker(gw.garage);
    ASSERT_TRUE(gw.picker->isOpen);
    EXPECT_EQ(gw.playerDisabled, 1);
    EXPECT_EQ(gw.menus.back(), "SelectMenu");
    // These lists hold owned-list numbers, with the bus among the vehicles, while actualVehicle
    // and actualTrailer are positions inside them. Trailer position 0 therefore means owned set 3.
    EXPECT_EQ(gw.picker->vehicleIndices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(gw.picker->trailerIndices, (std::vector<int>{3}));
    EXPECT_TRUE(gw.picker->hasTrailers());
    ASSERT_EQ(gw.fleet->vehiclesInstances.size(), 1u) << "only the set on show is out";
    EXPECT_EQ(gw.picker->getCurrentSet(), gw.fleet->getOwnedSet(0));
    // 0.25 m is the clearance a line-up leaves between a part and the ground.
    EXPECT_NEAR((gw.head(0)->transform()->position() - gw.stage).magnitude(), 0.25f, 1e-3f) << "on the stage's floor";
    ASSERT_TRUE(gw.picker->previewCamera);
    EXPECT_EQ(gw.picker->previewCamera->transform()->parent(), gw.head(0)->transform());

    gw.picker->showPrevious();
    EXPECT_EQ(gw.picker->actualVehicle, 2) << "wraps from the first to the last";
    gw.picker->showNext();
    EXPECT_EQ(gw.picker->actualVehicle, 0) << "and back";
    // Leaves the bus as the vehicle choice. Switching to the trailers must not lose it, since
    // confirming brings out owned set 1 together with set 3.
    gw.picker->showNext();
    EXPECT_EQ(gw.picker->actualVehicle, 1);
    gw.picker->startTrailerSelection();
    EXPECT_EQ(gw.picker->mode, 1);
    EXPECT_EQ(gw.picker->actualTrailer, 0);
    EXPECT_EQ(gw.picker->getCurrentSet(), gw.fleet->getOwnedSet(3));
    // The trailer replaces the bus on the stage rather than joining it.
    EXPECT_EQ(gw.fleet->vehiclesInstances.size(), 1u);

    gw.picker->requestConfirm();
    gw.w.step();
    EXPECT_FALSE(gw.picker->isOpen);
    EXPECT_EQ(gw.playerEnabled, 1);
    EXPECT_EQ(gw.menus.back(), "MainMenu");
    ASSERT_EQ(gw.fleet->vehiclesInstances.size(), 2u);
    ASSERT_TRUE(gw.head(1) && gw.head(3));
    // Zero here and not 0.25 m as on the stage: this fixture makes no ground under the garage, so
    // the first part keeps the exact place.
    EXPECT_NEAR((gw.head(1)->transform()->position() - gw.garageSpot("VehicleCenter")).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR((gw.head(3)->transform()->position() - gw.garageSpot("TrailerCenter")).magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(gw.head(1)->towedUnit(), nullptr) << "brought out apart, not coupled";
    // The flags follow the confirmed choice, so sets 0 and 2, which were only stepped past, stay
    // false.
    EXPECT_EQ(std::vector<bool>({VehicleFleet::getInstanceFlag(0), VehicleFleet::getInstanceFlag(1), VehicleFleet::getInstanceFlag(2),
                                 VehicleFleet::getInstanceFlag(3)}),
              std::vector<bool>({false, true, false, true}));
    EXPECT_EQ(FleetWorld::unitsNear(gw.stage, 60.0f), 0) << "nothing left on the stage";
}

TEST(GaragePicker, OnlyVehiclesPreviewedBringsNoTrailerOut) {
    GarageWorld gw;
    for (const char* id : {"TestTractor", "TestTractor", "TestTrailerSet"}) gw.buy(id, {0, 0, 0});
    gw.picker->openPicker(gw.garage);
    gw.picker->showNext();
    // The trailer selection was never started, so owning a trailer is not enough to have it
    // chosen. Set 0, on show at first, is dropped as well.
    gw.picker->confirmSelection();
    ASSERT_EQ(gw.fleet->vehiclesInstances.size(), 1u);
    EXPECT_TRUE(gw.head(1));
    EXPECT_FALSE(VehicleFleet::getInstanceFlag(0));
    EXPECT_FALSE(VehicleFleet::getInstanceFlag(2));
}

// A pick that is left, or a picker that goes with its scene, takes the set on show off the stage, and
// the preview never becomes the set's stored place.
TEST(GaragePicker, APreviewIsNeverLeftOnTheStage) {
    for (bool destroyPicker : {false, true}) {
        GarageWorld gw;
        gw.buy("TestTractor", {20, 0, 0});
        gw.buy("TestTractor", {40, 0, 0});
        gw.fleet->despawnSets(std::nullopt);  // both stored where they stand
        // With no place given, the sets return to their stored poses, at x 20 and x 40.
        gw.fleet->spawnOwnedSets(std::optional<VehicleFleet::Place>());
        gw.w.step();

        gw.picker->openPicker(gw.garage);
        gw.picker->showNext();
        ASSERT_NEAR((gw.head(1)->transform()->position() - gw.stage).magnitude(), 0.25f, 1e-3f);
        // A save writes the live sets, and set 1 now stands on the stage, so this is where its
        // stored x of 40 could be overwritten.
        gw.saveAll();  // an autosave while the set is on show
        if (destroyPicker) engine::destroy(gw.picker->gameObject());
        else gw.picker->requestCancel();
        gw.w.step();

        EXPECT_EQ(FleetWorld::unitsNear(gw.stage, 60.0f), 0) << "destroyed picker: " << destroyPicker;
        Vector3 stored = gw.profile().getVector3("Vehicle_1_0_pos", {});
        EXPECT_NEAR(stored.x, 40.0f, 1e-3f) << "the stage never becomes the stored place";
        // Only a cancelled pick can be asked about its state; in the other round the picker object
        // is gone.
        if (!destroyPicker) {
            ASSERT_EQ(gw.fleet->vehiclesInstances.size(), 2u) << "what was out comes back";
            EXPECT_NEAR(gw.head(1)->transform()->position().x, 40.0f, 1e-3f);
            EXPECT_FALSE(gw.picker->isOpen);
            EXPECT_EQ(gw.playerEnabled, 1);
        }
    }
}

TEST(GaragePicker, WithNothingOwnedItSaysSoAndStaysClosed) {
    GarageWorld gw;
    gw.picker->openPicker(gw.garage);
    EXPECT_FALSE(gw.picker->isOpen);
    EXPECT_TRUE(gw.w.logContains("You have no vehicles to bring out")) << "the translated notice";
    // Opening is refused before the player is disabled, so there is nothing to undo.
    EXPECT_EQ(gw.playerDisabled, 0);
}

// A game whose menus have no vehicle selection screen keeps the garage closed: the stage would
// otherwise hold the player with nothing to press.
TEST(GaragePicker, WithoutItsScreenTheGarageStaysClosed) {
    GarageWorld gw;
    // A vehicle is owned so that the refusal comes from the absent screen and not from an empty
    // list.
    gw.buy("TestTractor", {0, 0, 0}, false);
    gw.fleetHost->menuShown = [](std::string_view menu) { return menu != "SelectMenu"; };
    gw.picker->openPicker(gw.garage);
    EXPECT_FALSE(gw.picker->isOpen);
    EXPECT_EQ(gw.playerDisabled, 0);
    EXPECT_TRUE(gw.w.logContains("no vehicle selection screen"));
}

TEST(GarageArea, TriggerFollowsTheGarageServiceAndOpensThePicker) {
    // Registered before the world is built, so the template is there when the garage areas are
    // made.
    engine::Resources::registerTemplate("Areas/PlayerTrigger", [] {
        GameObject* t = GameObject::createTemplate("PlayerTrigger");
        t->addComponent<PlaceTrigger>();
        return t;
    });
    GarageWorld gw;
    gw.buy("TestTractor", {0, 0, 0});
    GameObject* g = gw.w.create("Garage2");
    auto* area = g->addComponent<GarageArea>();
    gw.w.step();
    ASSERT_TRUE(area->playerTrigger);
    EXPECT_EQ(area->getKind(), PointKind::Garage);
    // There is room only when level is at least 0 and slots is above 0. The steps below go through
    // (-1, 1) and (0, 0), which fail on one condition each, and then (0, 1), which passes.
    int level = -1, slots = 1;
    bool entered = false;
    gw.fleetHost->room = [&]() -> std::optional<bool> { return level >= 0 && slots > 0; };
    // Reports no visitor until entered is set, then one exactly at the trigger's position.
    test::installHost<CareerHost, test::FakeCareerHost>().player = [&]() -> std::optional<CareerHost::Visitor> {
        if (!entered) return std::nullopt;
        return CareerHost::Visitor{area->playerTrigger->transform()->position(), 0.0f};
    };
    gw.w.step();
    EXPECT_FALSE(area->playerTrigger->activeSelf()) << "no garage yet";
    level = 0;
    slots = 0;
    gw.w.step();
    EXPECT_FALSE(area->playerTrigger->activeSelf()) << "no slot taken";
    slots = 1;
    gw.w.step();
    EXPECT_TRUE(area->playerTrigger->activeSelf());
    // An active trigger alone does not open the picker; somebody has to be in it.
    EXPECT_FALSE(gw.picker->isOpen);
    entered = true;
    gw.w.step();
    EXPECT_TRUE(gw.picker->isOpen);
    // Two garages exist in this world, so the picker must have been opened for the one whose
    // trigger was entered.
    EXPECT_EQ(gw.picker->garage.get(), area);
}

TEST(GaragePicker, WithTrailersOnlyItShowsTheTrailers) {
    GarageWorld gw;
    gw.buy("TestTrailerSet", {0, 0, 0});
    gw.picker->openPicker(gw.garage);
    ASSERT_TRUE(gw.picker->isOpen);
    EXPECT_EQ(gw.picker->mode, 1);
    EXPECT_EQ(gw.picker->actualTrailer, 0);
    gw.picker->startVehicleSelection();  // an empty list: nothing to show or step to
    gw.picker->showNext();
    // -1 means that nothing is selected; stepping through an empty list leaves it so.
    EXPECT_EQ(gw.picker->actualVehicle, -1);
    EXPECT_EQ(gw.picker->getCurrentSet(), nullptr);
    // Confirmed in vehicle mode with no vehicle, yet the trailer shown on opening is still the
    // trailer choice and comes out at its own spot.
    gw.picker->confirmSelection();
    ASSERT_TRUE(gw.head(0));
    EXPECT_NEAR((gw.head(0)->transform()->position() - gw.garageSpot("TrailerCenter")).magnitude(), 0.0f, 1e-3f);
}
