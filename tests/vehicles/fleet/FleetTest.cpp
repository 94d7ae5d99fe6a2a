// Vehicle sets and the fleet: line-up on the ground, owned list, bringing sets out and in, and the
// owned list's life across profile saves.
#include <gtest/gtest.h>

#include <cmath>

#include "core/runtime/PendingWork.h"
#include "vehicles/fleet/OrbitRig.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "tests/vehicles/fleet/FleetFixture.h"
#include "vehicles/fleet/VehicleInfoView.h"
#include "core/runtime/MapOrigin.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"

using namespace fleet_test;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A wide static slab on "Default", pitched by `degrees` about x (its top face passes through `top`).
GameObject* slope(test::TestWorld& w, float degrees, Vector3 top = {}) {
    GameObject* g = w.create("Ground");
    g->setLayer(engine::LayerMask::nameToLayer("Default"));
    Quaternion r = Quaternion::euler(degrees, 0, 0);
    g->transform()->setPositionAndRotation(top - r * Vector3(0, 0.5f, 0), r);
    g->addComponent<engine::BoxCollider>()->setSize({200, 1, 200});
    return g;
}

float heightAbove(GameObject* ground, Vector3 p) {
    Vector3 n = ground->transform()->up();
    Vector3 top = ground->transform()->position() + n * 0.5f;
    return Vector3::dot(p - top, n);
}

Vector3 couplingPoint(VehicleUnit* u) { return u->coupler()->couplingAnchor()->position(); }
Vector3 kingpinPoint(VehicleUnit* u) { return u->trailerAnchor()->position(); }

}  // namespace

TEST(VehicleSetLayout, ACombinationStandsOnASlopeInAChainAndIsCoupled) {
    for (float degrees : {0.0f, 8.0f, -12.0f}) {
        FleetWorld fw;
        GameObject* ground = slope(fw.w, degrees);
        fw.w.step();
        VehicleSet* set = fw.fleet->spawnTemporarySet("TestRig", VehicleFleet::Place{{0, 5, 0}, Quaternion::euler(0, 30, 0)});
        ASSERT_TRUE(set);
        VehicleUnit* tractor = set->part(0);
        VehicleUnit* trailer = set->part(1);
        ASSERT_TRUE(tractor && trailer);
        // 0.25 m straight up from the ground point, so a little less across the slope.
        float clearance = 0.25f * std::cos(degrees * engine::Mathf::Deg2Rad);
        EXPECT_NEAR(heightAbove(ground, tractor->transform()->position()), clearance, 1e-3f) << degrees;
        EXPECT_NEAR(heightAbove(ground, trailer->transform()->position()), clearance, 1e-3f)
            << "the trailer follows the slope rather than the level line, at " << degrees;
        EXPECT_NEAR((couplingPoint(tractor) - kingpinPoint(trailer)).magnitude(), 0.0f, 1e-3f) << "kingpin on the coupler";
        // Spacing along the line: hitch 1 m ahead of the tractor's back, kingpin 1.5 m behind the
        // trailer's front.
        float expected = (-6.0f / 2 + 1.0f) - (13.0f / 2 - 1.5f);
        Vector3 along = tractor->transform()->forward();
        EXPECT_NEAR(Vector3::dot(trailer->transform()->position() - tractor->transform()->position(), along), expected, 1e-3f);
        EXPECT_LT(Quaternion::angle(tractor->transform()->rotation(), trailer->transform()->rotation()), 0.05f);
        Vector3 placeForward = Quaternion::euler(0, 30, 0) * Vector3::forward();
        Vector3 onSlope = Vector3::projectOnPlane(placeForward, ground->transform()->up()).normalized();
        EXPECT_NEAR((along - onSlope).magnitude(), 0.0f, 1e-3f) << "the place's forward laid onto the slope";
        EXPECT_EQ(tractor->towedUnit(), trailer);
        EXPECT_EQ(trailer->towedUnit(), nullptr) << "the last part's target is past the end";
    }
}

TEST(VehicleSetLayout, WithoutGroundTheFirstPartKeepsThePlace) {
    FleetWorld fw;
    Quaternion r = Quaternion::euler(0, 90, 0);
    VehicleSet* set = fw.fleet->spawnTemporarySet("TestRig", VehicleFleet::Place{{10, 50, 0}, r});
    ASSERT_TRUE(set);
    EXPECT_NEAR((set->part(0)->transform()->position() - Vector3(10, 50, 0)).magnitude(), 0.0f, 1e-4f);
    EXPECT_LT(Quaternion::angle(set->part(0)->transform()->rotation(), r), 0.05f);
    EXPECT_NEAR(set->part(1)->transform()->position().y, 50.0f, 1e-3f);

    // Nothing below: the parts are held still rather than falling out of the world...
    EXPECT_TRUE(fw.w.logContains("No ground under TestRig yet"));
    fw.w.stepSeconds(1.0);
    EXPECT_NEAR(set->part(0)->transform()->position().y, 50.0f, 1e-3f);
    EXPECT_TRUE(set->part(0)->body->isKinematic());
    // ...until the ground streams in; then the combination is lined up on it and let go.
    GameObject* ground = slope(fw.w, 0.0f, {0, 10, 0});
    fw.w.step(3);
    EXPECT_NEAR(heightAbove(ground, set->part(0)->transform()->position()), 0.25f, 0.1f);
    EXPECT_FALSE(set->part(0)->body->isKinematic());
    EXPECT_FALSE(set->part(1)->body->isKinematic());
    EXPECT_EQ(set->part(0)->towedUnit(), set->part(1));
}

// Ground under the tractor is not enough: a trailer whose terrain tile has not streamed in yet would
// fall out of the world and drag the tractor after it. The whole combination waits.
TEST(VehicleSetLayout, APartWithoutGroundHoldsTheWholeCombination) {
    FleetWorld fw;
    GameObject* front = slope(fw.w, 0.0f);  // under z -100 .. 100: the tractor at -98, not the trailer
    fw.w.step();
    VehicleSet* set = fw.fleet->spawnTemporarySet("TestRig", VehicleFleet::Place{{0, 1, -98}, Quaternion::identity()});
    ASSERT_TRUE(set);
    VehicleUnit* tractor = set->part(0);
    VehicleUnit* trailer = set->part(1);
    ASSERT_TRUE(tractor && trailer);
    ASSERT_LT(trailer->transform()->position().z, -100.0f) << "the trailer stands beyond the ground";
    EXPECT_TRUE(fw.w.logContains("No ground under TestRig yet"));
    const float trailerHeight = trailer->transform()->position().y;
    fw.w.stepSeconds(1.0);
    EXPECT_TRUE(set->holdingForGround());
    EXPECT_TRUE(tractor->body->isKinematic());
    EXPECT_TRUE(trailer->body->isKinematic());
    EXPECT_NEAR(trailer->transform()->position().y, trailerHeight, 1e-3f) << "the trailer did not fall";

    GameObject* back = slope(fw.w, 0.0f, {0, 0, -200});
    fw.w.step(3);
    EXPECT_FALSE(set->holdingForGround());
    EXPECT_FALSE(tractor->body->isKinematic());
    EXPECT_FALSE(trailer->body->isKinematic());
    EXPECT_NEAR(heightAbove(front, tractor->transform()->position()), 0.25f, 0.1f);
    EXPECT_NEAR(heightAbove(back, trailer->transform()->position()), 0.25f, 0.1f);
    EXPECT_EQ(tractor->towedUnit(), trailer);
}

// Ground that has come is not all: while the streaming still hands over what stands on it (a road's
// surface over the terrain), the held combination waits for that too, ten seconds at most, rather
// than be put down on bare terrain with the road about to appear through its wheels.
TEST(VehicleSetLayout, AHeldCombinationWaitsForTheStreamingAroundItsGround) {
    struct Case {
        const char* what;
        double streamingFor;  // seconds the streaming's work stays pending after the ground came
        bool heldAfterTwoSeconds;
    } cases[] = {{"nothing pending", 0.0, false}, {"pending for 3 s", 3.0, true}, {"pending for ever", 1e9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FleetWorld fw;
        VehicleSet* set = fw.fleet->spawnTemporarySet("TestRig", VehicleFleet::Place{{0, 50, 0}, Quaternion::identity()});
        ASSERT_TRUE(set);
        fw.w.step();
        ASSERT_TRUE(set->holdingForGround());
        std::shared_ptr<void> pending = c.streamingFor > 0.0 ? PendingWork::streaming().token() : nullptr;
        slope(fw.w, 0.0f, {0, 10, 0});
        fw.w.stepSeconds(2.0);
        EXPECT_EQ(set->holdingForGround(), c.heldAfterTwoSeconds);
        EXPECT_EQ(set->part(0)->body->isKinematic(), c.heldAfterTwoSeconds);
        if (c.streamingFor < 5.0) {
            fw.w.stepSeconds(c.streamingFor);
            pending.reset();
            fw.w.step(3);
        } else {
            fw.w.stepSeconds(9.0);  // the wait gives up ten seconds after the ground came
        }
        EXPECT_FALSE(set->holdingForGround());
        EXPECT_FALSE(set->part(0)->body->isKinematic());
        EXPECT_EQ(set->part(0)->towedUnit(), set->part(1));
        pending.reset();
    }
}

// A combination lined up on ground that is there while the world still streams in around it is
// held too, and lined up again once the streaming is done: a road's surface that came in over the
// terrain meanwhile is what it then stands on, rather than what it has in its wheels.
TEST(VehicleSetLayout, ALineUpWhileTheWorldStreamsInWaitsAndStandsOnWhatCame) {
    FleetWorld fw;
    GameObject* terrain = slope(fw.w, 0.0f);
    fw.w.step();
    std::shared_ptr<void> pending = PendingWork::streaming().token();
    VehicleSet* set = fw.fleet->spawnTemporarySet("TestRig", VehicleFleet::Place{{0, 1, 0}, Quaternion::identity()});
    ASSERT_TRUE(set);
    EXPECT_TRUE(fw.w.logContains("The world still streams in around TestRig"));
    EXPECT_NEAR(heightAbove(terrain, set->part(0)->transform()->position()), 0.25f, 1e-3f);
    fw.w.stepSeconds(1.0);
    EXPECT_TRUE(set->holdingForGround());
    EXPECT_TRUE(set->part(1)->body->isKinematic());
    GameObject* road = slope(fw.w, 0.0f, {0, 0.3f, 0});  // 30 cm over the terrain
    fw.w.step();
    pending.reset();
    fw.w.step(3);
    EXPECT_FALSE(set->holdingForGround());
    EXPECT_FALSE(set->part(0)->body->isKinematic());
    EXPECT_NEAR(heightAbove(road, set->part(0)->transform()->position()), 0.25f, 0.1f) << "on the road, not in it";
    EXPECT_EQ(set->part(0)->towedUnit(), set->part(1));
}

// A set placed anew while it waits for ground (a workshop stage, a garage pick) stays where it was
// put: the earlier wait never moves it back.
TEST(VehicleSetLayout, ANewPlacementReplacesAWaitForGround) {
    FleetWorld fw;
    VehicleSet* set = fw.fleet->spawnTemporarySet("TestRig", VehicleFleet::Place{{0, 50, 0}, Quaternion::identity()});
    ASSERT_TRUE(set);
    GameObject* ground = slope(fw.w, 0.0f, {300, 0, 0});
    fw.fleet->lineUpSets({set}, VehicleFleet::Place{{300, 1, 0}, Quaternion::identity()}, true);
    fw.w.step(3);
    EXPECT_NEAR(set->part(0)->transform()->position().x, 300.0f, 0.1f);
    EXPECT_NEAR(heightAbove(ground, set->part(0)->transform()->position()), 0.25f, 0.1f);
    EXPECT_FALSE(set->part(0)->body->isKinematic());
}

TEST(VehicleSetLayout, PartsThatDoNotCoupleStandApartInLine) {
    FleetWorld fw;
    // A bus set followed by a trailer set: the bus has no coupler.
    VehicleSet* bus = VehicleSet::createSetFromResources("TestBus", -1);
    VehicleSet* trailer = VehicleSet::createSetFromResources("TestTrailerSet", -1);
    fw.fleet->lineUpSets({bus, trailer}, VehicleFleet::Place{{0, 0, 0}, Quaternion::identity()}, false);
    Vector3 a = bus->part(0)->transform()->position(), b = trailer->part(0)->transform()->position();
    EXPECT_NEAR(b.z, -(6.0f + 1.0f + 6.5f), 1e-3f) << "behind the bus with a gap, not inside it";
    EXPECT_NEAR(a.z, 0.0f, 1e-4f);
    EXPECT_EQ(bus->part(0)->towedUnit(), nullptr);
    engine::destroy(bus->gameObject());
    engine::destroy(trailer->gameObject());
}

TEST(VehicleSet, NamesEngineLineAndGroupCamera) {
    FleetWorld fw;
    VehicleSet* set = fw.fleet->spawnTemporarySet("TestRig", VehicleFleet::Place{{0, 0, 0}, Quaternion::identity()});
    set->brandName = "Volta";
    set->modelName = "FH";
    set->hp = 420;
    set->speeds = 12;
    EXPECT_EQ(set->displayName(), "Volta (FH)");
    EXPECT_EQ(VehicleInfoView::engineLine(*set), "420cv 12-speed");

    Vector3 expected = (set->part(0)->viewCamera->transform()->position() + set->part(1)->viewCamera->transform()->position()) / 2.0f;
    GameObject* cam = set->makeGroupCamera();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->transform()->parent(), set->part(0)->transform());
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_NEAR((cam->transform()->position() - expected).magnitude(), 0.0f, 1e-3f);
    float d0 = Vector3(0, 3, -6).magnitude(), d1 = Vector3(0, 3, -13).magnitude();
    EXPECT_NEAR(OrbitRig::of(cam)->orbitDistance(), d0 + d1, 1e-3f) << "the rigs' distances summed";
}

TEST(VehicleSet, SavingFollowsTheMaskAndTemporarySetsStoreNothing) {
    FleetWorld fw;
    VehicleSet* temp = fw.fleet->spawnTemporarySet("TestRig", VehicleFleet::Place{{0, 0, 0}, Quaternion::identity()});
    std::size_t before = fw.profile().valueCount();
    temp->saveSet();
    temp->restoreSet();
    EXPECT_EQ(fw.profile().valueCount(), before) << "a temporary set is never stored";

    VehicleSet* owned = fw.buy("TestRig", {5, 0, 0});
    owned->saveBits = 2;
    owned->saveSet();
    EXPECT_EQ(fw.profile().getString("Vehicle_0_id", ""), "TestRig");
    EXPECT_EQ(fw.profile().getInt("Vehicle_0_count", 0), 2);
    EXPECT_FALSE(fw.profile().getBytes("Vehicle_0_1_data").empty()) << "component data is stored";
    EXPECT_TRUE(fw.profile().keysWithPrefix("Vehicle_0_0_pos").empty()) << "but no pose";
    owned->saveBits = 3;
    owned->saveSet();
    EXPECT_FALSE(fw.profile().keysWithPrefix("Vehicle_0_0_pos").empty());
}

TEST(VehicleFleet, OwnedListLookups) {
    FleetWorld fw;
    EXPECT_TRUE(fw.fleet->ownIds().empty()) << "a profile without \"Vehicles\" owns nothing";
    fw.fleet->saveToProfile();
    EXPECT_EQ(fw.profile().getInt("Vehicles", -1), 0);
    EXPECT_TRUE(fw.fleet->vehiclesInstances.empty());

    for (const char* id : {"TestRig", "TestBus", "TestTrailerSet", "TestTractor"}) fw.buy(id, {0, 0, 0}, false);
    fw.fleet->despawnSets(std::nullopt);
    EXPECT_EQ(fw.fleet->getOwnedSet(-1), nullptr);
    EXPECT_EQ(fw.fleet->getOwnedSet(1), fw.fleet->getOwnedSet(1));
    EXPECT_EQ(fw.fleet->getOwnedSet(1)->index, 1);
    EXPECT_EQ(fw.fleet->getOwnedSet(9), nullptr);
    EXPECT_EQ(fw.fleet->ownIndicesOfType(VehicleSetType::Vehicle), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(fw.fleet->ownIndicesOfType(VehicleSetType::Trailer), (std::vector<int>{2}));
    EXPECT_EQ(fw.fleet->ownIndicesForLoad(LoadType::Box), (std::vector<int>{0, 2}));
    EXPECT_TRUE(fw.fleet->ownIndicesForLoad(LoadType::Diesel).empty());
    auto forBox = fw.fleet->catalogueSetsForLoad(LoadType::Box);
    ASSERT_EQ(forBox.size(), 3u) << "a template is listed once per matching entry";
    EXPECT_EQ(forBox[0]->id, "TestRig");
    EXPECT_EQ(forBox[1]->id, "TestTrailerSet");
    EXPECT_EQ(forBox[2]->id, "TestTrailerSet");
    EXPECT_EQ(fw.fleet->findCatalogueSet("Nope"), nullptr);
    EXPECT_TRUE(fw.w.logContains("vehicle Nope does not exists!"));
}

TEST(VehicleFleet, DespawnAndPutAwayTakeInOnlyWhatIsListed) {
    FleetWorld fw;
    VehicleSet* a = fw.buy("TestTractor", {0, 0, 0});
    fw.buy("TestBus", {20, 0, 0}, false);
    VehicleSet* c = fw.buy("TestTractor", {40, 0, 0});
    fw.fleet->despawnSets(std::vector<int>{1});  // the bus is live too, as a bought set
    ASSERT_EQ(fw.fleet->vehiclesInstances.size(), 2u);
    a->part(0)->transform()->setPosition({1, 0, 0});
    c->part(0)->transform()->setPosition({41, 0, 0});
    fw.fleet->despawnSets(std::vector<int>{2});
    ASSERT_EQ(fw.fleet->vehiclesInstances.size(), 1u);
    EXPECT_EQ(fw.fleet->vehiclesInstances[0].get(), a);
    EXPECT_FALSE(c->vehicles.has_value());
    EXPECT_NEAR(fw.profile().getVector3("Vehicle_0_0_pos", {}).x, 1.0f, 1e-4f) << "every live set is saved";
    EXPECT_NEAR(fw.profile().getVector3("Vehicle_2_0_pos", {}).x, 41.0f, 1e-4f);

    fw.fleet->putAwaySets(std::vector<int>{});
    EXPECT_EQ(fw.fleet->vehiclesInstances.size(), 1u);
    EXPECT_TRUE(VehicleFleet::getInstanceFlag(0));
    fw.fleet->putAwaySets(std::nullopt);
    EXPECT_TRUE(fw.fleet->vehiclesInstances.empty());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(VehicleFleet::getInstanceFlag(i));
}

// Buying three, coupling the first to the third's trailer, saving, removing the middle one, saving
// and reloading: the later combination's records follow it to its new number, the coupling too.
TEST(VehicleFleet, RemoveRenumbersTheStoredRecordsAcrossSaveAndReload) {
    FleetWorld fw;
    VehicleSet* a = fw.buy("TestTractor", {0, 0, 0});
    fw.buy("TestBus", {30, 0, 0}, false);
    VehicleSet* c = fw.buy("TestTrailerSet", {0, 0, -20});
    ASSERT_TRUE(a->part(0)->coupler()->connectTrailer(c->part(0)));
    c->part(0)->transform()->setPosition({3, 0, -11});
    fw.fleet->despawnSets(std::vector<int>{1});
    fw.w.step();
    fw.saveAll();
    EXPECT_EQ(fw.profile().getInt("Vehicle_0_0_con_group", -1), 2);

    // Sold while the trailer is put away: only its stored records know where it stood.
    fw.fleet->putAwaySets(std::vector<int>{2});
    VehicleFleet::setInstanceFlag(2, true);
    fw.fleet->removeOwnedSet(1);
    EXPECT_EQ(fw.fleet->ownIds(), (std::vector<std::string>{"TestTractor", "TestTrailerSet"}));
    EXPECT_TRUE(VehicleFleet::getInstanceFlag(0));
    EXPECT_TRUE(VehicleFleet::getInstanceFlag(1)) << "the flag moved with its combination";
    EXPECT_EQ(fw.fleet->getOwnedSet(1), c) << "the cached set follows its id";
    EXPECT_EQ(c->index, 1);
    EXPECT_NEAR(fw.profile().getVector3("Vehicle_1_0_pos", {}).x, 3.0f, 1e-4f) << "records renumbered";
    EXPECT_TRUE(fw.profile().keysWithPrefix("Vehicle_2_").empty()) << "nothing left under the old number";
    EXPECT_EQ(fw.profile().getInt("Vehicle_0_0_con_group", -1), 1) << "the coupling names the new number";
    EXPECT_EQ(fw.profile().getInt("Vehicles", 0), 2);
    fw.saveAll();

    // A new game on the saved file.
    engine::destroy(fw.fleet->gameObject());
    fw.w.step();
    fw.reloadProfile();
    fw.fleet = fw.newFleet();
    ASSERT_EQ(fw.fleet->ownIds(), (std::vector<std::string>{"TestTractor", "TestTrailerSet"}));
    ASSERT_EQ(fw.fleet->vehiclesInstances.size(), 2u);
    VehicleUnit* tractor = fw.fleet->findLiveUnit(0, 0);
    VehicleUnit* trailer = fw.fleet->findLiveUnit(1, 0);
    ASSERT_TRUE(tractor && trailer);
    EXPECT_NEAR(trailer->transform()->position().x, 3.0f, 1e-3f) << "restored where it was left";
    EXPECT_EQ(tractor->towedUnit(), trailer) << "re-coupled under the new number";
}

TEST(VehicleFleet, RemovingTheTowedCombinationUncouplesTheRecord) {
    FleetWorld fw;
    VehicleSet* a = fw.buy("TestTractor", {0, 0, 0});
    VehicleSet* c = fw.buy("TestTrailerSet", {0, 0, -20});
    a->part(0)->coupler()->connectTrailer(c->part(0));
    engine::Ref<VehicleSet> removed = c;
    fw.fleet->despawnSets(std::vector<int>{});
    fw.fleet->removeOwnedSet(1);
    fw.w.step();
    EXPECT_EQ(fw.profile().getInt("Vehicle_0_0_con_group", 7), -1);
    EXPECT_EQ(fw.profile().getInt("Vehicle_0_0_con_index", 7), -1);
    EXPECT_EQ(fw.fleet->vehiclesInstances.size(), 1u);
    EXPECT_FALSE(removed) << "the sold set goes";
    EXPECT_EQ(FleetWorld::unitsNear({0, 0, -20}, 10.0f), 0) << "with its parts";
}

TEST(VehicleFleet, AddingBeforeTheListIsLoadedKeepsTheStoredList) {
    FleetWorld fw(false);
    fw.profile().setInt("Vehicles", 2);
    fw.profile().setString("Vehicle_0_id", "TestRig");
    fw.profile().setString("Vehicle_1_id", "TestBus");
    fw.fleet = fw.newFleet();
    fw.fleet->own_ids.reset();  // as before the first load
    VehicleSet* s = VehicleSet::createSetFromResources("TestTractor", -1);
    fw.fleet->addOwnedSet(s);
    EXPECT_EQ(s->index, 2);
    EXPECT_EQ(fw.fleet->ownIds(), (std::vector<std::string>{"TestRig", "TestBus", "TestTractor"}));
    fw.fleet->saveToProfile();
    EXPECT_EQ(fw.profile().getInt("Vehicles", 0), 3);
    EXPECT_EQ(fw.profile().getString("Vehicle_0_id", ""), "TestRig");
}

TEST(VehicleFleet, TheOutFlagHasOneType) {
    FleetWorld fw(false);
    fw.profile().setInt("Vehicle_0_instance", 1);  // as older code stored it
    fw.profile().setInt("Vehicle_1_instance", 0);
    EXPECT_TRUE(VehicleFleet::getInstanceFlag(0));
    EXPECT_FALSE(VehicleFleet::getInstanceFlag(1));
    EXPECT_FALSE(VehicleFleet::getInstanceFlag(2));
    VehicleFleet::setInstanceFlag(0, false);
    EXPECT_FALSE(VehicleFleet::getInstanceFlag(0));
    EXPECT_EQ(fw.profile().getInt("Vehicle_0_instance", 7), 7) << "the whole-number flag is gone";
    VehicleFleet::setInstanceFlag(1, true);
    fw.profile().save();
    fw.reloadProfile();
    EXPECT_FALSE(VehicleFleet::getInstanceFlag(0));
    EXPECT_TRUE(VehicleFleet::getInstanceFlag(1));
}

TEST(VehicleFleet, AProfileFromAnotherMapBringsNothingOut) {
    FleetWorld fw(false);
    fw.profile().setInt("Vehicles", 2);
    fw.profile().setString("Vehicle_0_id", "TestTractor");
    fw.profile().setString("Vehicle_1_id", "TestBus");
    fw.profile().setBool("Vehicle_0_instance", true);
    fw.profile().setBool("Vehicle_1_instance", true);
    fw.profile().setString("Map", "SomewhereElse");
    fw.fleet = fw.newFleet();
    EXPECT_TRUE(fw.fleet->vehiclesInstances.empty());
    EXPECT_FALSE(VehicleFleet::getInstanceFlag(0));
    EXPECT_FALSE(VehicleFleet::getInstanceFlag(1));
    EXPECT_EQ(fw.fleet->ownIds().size(), 2u);
}

TEST(VehicleFleet, ANewProfileGetsTheStarterBesideThePlayerStart) {
    struct Case {
        bool vehicleStart;
        int storedCount;  // -1: never stored
        bool given;
    };
    const Case cases[] = {{false, -1, true}, {true, -1, true}, {false, 0, false}};
    for (const Case& k : cases) {
        FleetWorld fw(false);
        GameObject* start = fw.w.create("PlayerStart");
        start->transform()->setPositionAndRotation({100, 0, 50}, Quaternion::euler(0, 90, 0));
        start->addComponent<WorldObject>()->type = WorldObjectType::PlayerStart;
        if (k.vehicleStart) {
            GameObject* v = fw.w.create("VehicleStart");
            v->transform()->setPosition({-40, 0, 0});
            v->addComponent<WorldObject>()->type = WorldObjectType::VehicleStart;
        }
        if (k.storedCount >= 0) fw.profile().setInt("Vehicles", k.storedCount);
        fw.fleet = fw.newFleet("TestRig");
        ASSERT_EQ(fw.fleet->ownIds().size(), k.given ? 1u : 0u);
        if (!k.given) continue;
        EXPECT_EQ(fw.fleet->ownIds()[0], "TestRig");
        EXPECT_FALSE(fw.w.logContains("could not be read")) << "nothing stored yet is no damaged record";
        EXPECT_TRUE(VehicleFleet::getInstanceFlag(0));
        ASSERT_EQ(fw.fleet->vehiclesInstances.size(), 1u);
        Vector3 at = fw.fleet->findLiveUnit(0, 0)->transform()->position();
        Vector3 expected = k.vehicleStart ? Vector3(-40, 0, 0) : Vector3(100, 0, 44);  // 6 m to the start's right
        EXPECT_NEAR((at - expected).magnitude(), 0.0f, 1e-3f);
        fw.fleet->saveToProfile();
        EXPECT_EQ(fw.profile().getInt("Vehicles", 0), 1);
    }
}

// In the game the fleet is made with the map's scene and brings its sets out once the map is in,
// and again on the next map that a scene load brings.
TEST(VehicleFleet, SetsComeOutOnceTheMapHasLoaded) {
    FleetWorld fw(false);
    fw.profile().setInt("Vehicles", 1);
    fw.profile().setString("Vehicle_0_id", "TestTractor");
    fw.profile().setBool("Vehicle_0_instance", true);
    auto* store = fw.w.create("World")->addComponent<WorldMapStore>();
    fw.fleet = fw.newFleet();
    fw.w.step(3);
    EXPECT_TRUE(fw.fleet->vehiclesInstances.empty()) << "not into an empty world";
    store->finishedLoad = true;
    fw.w.step(2);
    ASSERT_EQ(fw.fleet->vehiclesInstances.size(), 1u);

    // A scene load: the parts go with the old scene, a new map loads.
    engine::destroy(fw.fleet->findLiveUnit(0, 0)->gameObject());
    engine::destroy(store->gameObject());
    fw.w.step(2);
    EXPECT_TRUE(fw.fleet->vehiclesInstances.empty()) << "a set whose parts died is no longer live";
    auto* next = fw.w.create("World")->addComponent<WorldMapStore>();
    next->finishedLoad = true;
    fw.w.step(2);
    ASSERT_EQ(fw.fleet->vehiclesInstances.size(), 1u);
    EXPECT_TRUE(fw.fleet->findLiveUnit(0, 0));
}

TEST(VehicleFleet, AnotherProfileStartsFromItsOwnList) {
    FleetWorld fw;
    fw.buy("TestTractor", {0, 0, 0});
    fw.fleet->saveToProfile();
    auto first = fw.profiles->profile;
    fw.profiles->profile = std::make_shared<ProfileStore>((fw.w.dataDir() / "Profile 2").string());
    EXPECT_TRUE(fw.fleet->ownIds().empty()) << "the new profile owns nothing yet";
    fw.w.step();
    EXPECT_TRUE(fw.fleet->vehiclesInstances.empty());
    EXPECT_EQ(FleetWorld::unitsNear({0, 0, 0}, 5.0f), 0) << "the old profile's vehicle is not left out";
    fw.fleet->despawnSets(std::nullopt);
    fw.fleet->saveToProfile();
    EXPECT_TRUE(fw.profile().keysWithPrefix("Vehicle_").empty()) << "nothing of the old profile is stored in the new";
    EXPECT_EQ(first->getString("Vehicle_0_id", ""), "TestTractor");
}
