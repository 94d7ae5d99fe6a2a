// Place triggers: who counts, standing still, and the latch that reports an arrival once.
#include <gtest/gtest.h>

#include "app/GameHosts.h"
#include "career/PlaceTrigger.h"
#include "tests/environment/player/PlayerFixture.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "ui/workshop/ModShopSession.h"
#include "ui/workshop/VehicleServiceArea.h"

using namespace player_test;

namespace {
// Makes a trigger box at a position. The three flags choose who counts, the player on foot or a
// driven vehicle, and whether it must stand still.
PlaceTrigger* area(test::TestWorld& w, Vector3 at, Vector3 size, bool player, bool vehicle, bool stopped) {
    installGameHosts();  // the trigger sees the real player and driven vehicle
    auto* t = w.create("Area")->addComponent<PlaceTrigger>();
    t->transform()->setPosition(at);
    t->size = size;
    t->forPlayer = player;
    t->forVehicle = vehicle;
    t->requireStopped = stopped;
    return t;
}
}  // namespace

TEST(PlaceTriggerTest, ThePlayerOnFootFiresOnceUntilTheAreaIsLeft) {
    PlayerWorld pw;
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    // Two triggers share the player's place and differ only in who they accept; the third is out
    // of reach.
    PlaceTrigger* here = area(pw.w, {5, 1, 5}, {3, 3, 3}, true, false, false);
    PlaceTrigger* away = area(pw.w, {50, 1, 5}, {3, 3, 3}, true, false, false);
    PlaceTrigger* carsOnly = area(pw.w, {5, 1, 5}, {3, 3, 3}, false, true, false);
    pw.w.step();
    EXPECT_TRUE(here->checkTriggered(true));
    EXPECT_FALSE(here->checkTriggered(true)) << "latched: reported once";
    EXPECT_FALSE(away->checkTriggered(true));
    EXPECT_FALSE(carsOnly->checkTriggered(true)) << "the player on foot is no vehicle";

    // Unlatched checks answer every time; leaving clears the latch for the next arrival.
    PlaceTrigger* each = area(pw.w, {5, 1, 5}, {3, 3, 3}, true, false, false);
    // No step runs between making this trigger and asking it, so the check looks at the player's
    // position at the time of the call.
    EXPECT_TRUE(each->checkTriggered(false));
    EXPECT_TRUE(each->checkTriggered(false));
    p->teleport(away->transform(), {});
    // Stepping is what clears the latch: nobody asks the left trigger again before fired() is
    // read.
    pw.w.step(2);
    EXPECT_FALSE(here->fired());
    EXPECT_TRUE(away->checkTriggered(true));
    p->teleport(here->transform(), {});
    pw.w.step(2);
    EXPECT_TRUE(here->checkTriggered(true)) << "a new arrival";
}

// Driving onto the built-in workshop bay and stopping there opens the workshop.
TEST(PlaceTriggerTest, StoppingTheDrivenTruckOnTheWorkshopBayOpensTheWorkshop) {
    PlayerWorld pw;
    GameObject* truck = vehicle_test::spawn("Tractor4x2", {0, 0.4f, 20}, Quaternion::identity());
    ASSERT_NE(truck, nullptr);
    auto* v = truck->getComponent<DrivableVehicle>();
    const auto* tpl = engine::Resources::load<GameObject>("Editor/Final/ServiceArea");
    ASSERT_NE(tpl, nullptr);
    GameObject* bay = engine::instantiate(tpl, Vector3(0, 0, 20), Quaternion::identity());
    ASSERT_NE(bay->getComponent<VehicleServiceArea>(), nullptr);
    // The service area makes its trigger from a template, so the trigger is fetched after these
    // steps.
    pw.w.step(2);
    GameObject* trigger = bay->getComponent<VehicleServiceArea>()->trigger.get();
    ASSERT_NE(trigger, nullptr) << "made from Areas/VehicleTrigger";
    auto* place = trigger->getComponent<PlaceTrigger>();
    ASSERT_NE(place, nullptr);
    EXPECT_FALSE(place->occupied()) << "nobody drives the truck";

    v->enterAsPlayer();
    // The velocity is read at the time of the call, with no step between setting it and asking.
    v->body->setVelocity({0, 0, 5});
    EXPECT_FALSE(place->occupied()) << "moving through does not count";
    v->body->setVelocity({});
    // Gives the service area time to notice the stopped truck by itself; the test never calls
    // checkTriggered here.
    pw.w.stepSeconds(1.0);
    ASSERT_NE(ModShopSession::instance, nullptr) << "the workshop opened";
    // Opening the workshop may switch the trigger object off, which counts as proof of the arrival
    // just as a set latch does.
    EXPECT_TRUE(place->fired() || !trigger->activeSelf());
}
