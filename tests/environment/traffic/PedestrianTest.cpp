// Pedestrians: a walker follows its pavement, crosses where a lane runs beside it and does not cross
// again for 10 s; the spawner puts people on a ring around the camera, never right of their lane;
// a heavy, fast body knocks a person down; the passenger crowd waits while the player is on foot.
#include <gtest/gtest.h>

#include <cmath>

#include "content/vehicles/TrafficContent.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "environment/traffic/Pedestrians.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "tests/vehicles/traffic/TrafficFixture.h"
#include "vehicles/areas/ParkingArea.h"
#include "vehicles/unit/DrivableVehicle.h"

using namespace engine;
using namespace traffic_test;

namespace {
// Two pavements 10 m apart along x, nodes every 4 m; every node has the node across as its side lane.
struct Pavements {
    test::GraphSketch s;
    std::vector<int> a, b;
    NavGraph* graph = nullptr;
    Pavements() {
        a = straightLane(s, {0, 0, 0}, {200, 0, 0}, 4.0f);
        b = straightLane(s, {200, 0, 10}, {0, 0, 10}, 4.0f);
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto& na = s.nodes[std::size_t(a[i])];
            auto& nb = s.nodes[std::size_t(b[b.size() - 1 - i])];
            na->rightLane = nb->key;
            nb->leftLane = na->key;
        }
        graph = mainGraph(s, NavGraphKind::Human);
    }
};

Pedestrian* person() {
    GameObject* o = instantiate(Resources::load<GameObject>(TrafficContent::pedestrian));
    o->setActive(true);
    return o->getComponent<Pedestrian>();
}
}  // namespace

TEST(PedestrianTest, AWalkerCrossesToTheOtherPavementAndNotAgainForTenSeconds) {
    TrafficWorld world(false);
    vehicle_test::ground(0.0f, 600.0f);
    Pavements p;
    Pedestrian* who = person();
    auto* walker = who->gameObject()->addComponent<PedestrianWalker>();
    // Halfway along a 4 m segment: a node with a side lane lies 2 m ahead whichever way it walks.
    const LanePosition start = p.graph->nearestLanePosition({102, 0, 0.2f}, 1.0f);
    ASSERT_FALSE(start.isInvalid());
    walker->startOnLane(start);
    const float right = Vector3::dot(who->transform()->position() - start.position(), start.right());
    EXPECT_TRUE(std::fabs(right) < 1e-3f || std::fabs(right + 1.0f) < 1e-3f)
        << "it starts on its lane or 1 m left of it, never right: " << right;

    ASSERT_TRUE(world.waitFor([&] { return walker->crossings() >= 1; }, 120.0)) << "it crosses";
    EXPECT_GT(who->transform()->position().z, 8.0f) << "to the other pavement";
    EXPECT_TRUE(walker->recentlyCrossed());
    EXPECT_GT(who->smoothedWalk(), 0.2f);
    const Vector3 there = who->transform()->position();
    world.w.stepSeconds(8.0);
    EXPECT_EQ(walker->crossings(), 1) << "no second crossing within 10 s";
    EXPECT_FALSE(walker->inCrossing());
    EXPECT_GT(Vector3::distance(who->transform()->position(), there), 3.0f) << "it walks on along the pavement";
    EXPECT_GT(who->transform()->position().z, 8.0f);
}

TEST(PedestrianTest, TheSpawnerPutsPeopleOnARingAroundTheCamera) {
    TrafficWorld world(false);
    vehicle_test::ground(0.0f, 600.0f);
    Pavements p;
    world.camera->transform()->setPosition({100, 0, 5});
    GameObject* o = world.w.create("People");
    o->setActive(false);
    auto* spawner = o->addComponent<PedestrianSpawner>();
    spawner->baseHuman = {Resources::load<GameObject>(TrafficContent::pedestrian)->getComponent<Pedestrian>()};
    spawner->maxCars = 3;
    spawner->distance = 30.0f;
    spawner->minDelay = 0.05f;
    spawner->maxDelay = 0.1f;
    o->setActive(true);
    ASSERT_TRUE(world.waitFor([&] { return spawner->alive().size() == 3; }));
    for (Pedestrian* who : spawner->alive()) {
        const Vector3 d = who->transform()->position() - Vector3(100, 0, 5);
        EXPECT_NEAR(Vector3(d.x, 0, d.z).magnitude(), 30.0f, 2.5f);
    }
    world.w.stepSeconds(1.0);
    EXPECT_EQ(spawner->alive().size(), 3u) << "no more than its most";
}

TEST(PedestrianTest, OnlyAHeavyFastBodyKnocksAPersonDown) {
    test::TestWorld w;
    struct Row {
        float mass;
        bool kinematic;
        float impulse;
        bool falls;
    };
    const Row rows[] = {{1200, false, 5, true}, {10, false, 1, true}, {9.9f, false, 50, false}, {1200, true, 50, false}, {1200, false, 0.5f, false}};
    for (const Row& r : rows) {
        Pedestrian* who = person();
        w.step(1);
        EXPECT_EQ(who->hitBy(r.mass, r.kinematic, r.impulse), r.falls) << r.mass << " " << r.impulse;
        EXPECT_EQ(who->dead, r.falls);
    }
}

// Knocked down, the built-in person's jointed parts fall loose and it ends up lying on the ground.
TEST(PedestrianTest, AKnockedDownPersonFallsAsARagdollAndLiesOnTheGround) {
    test::TestWorld w;
    vehicle_test::ground(0.0f, 100.0f);
    Pedestrian* who = person();
    who->placeAt({0, 1, 0}, {0, 0, 1});
    w.step(3);
    ASSERT_NE(who->skeleton.get(), nullptr);
    std::vector<Rigidbody*> bones = who->skeleton->getComponentsInChildren<Rigidbody>(true);
    ASSERT_EQ(bones.size(), 3u) << "legs, body and head";
    for (Rigidbody* b : bones) {
        EXPECT_TRUE(b->isKinematic()) << "carried while walking";
        EXPECT_FALSE(b->detectCollisions());
    }
    GameObject* head = nullptr;
    for (Rigidbody* b : bones)
        if (b->gameObject()->name() == "Head") head = b->gameObject();
    ASSERT_NE(head, nullptr);
    EXPECT_GT(head->transform()->position().y, 1.4f);

    ASSERT_TRUE(who->hitBy(1200.0f, false, 5.0f));
    w.step();
    for (Rigidbody* b : bones) {
        EXPECT_FALSE(b->isKinematic());
        EXPECT_TRUE(b->detectCollisions());
        EXPECT_NEAR(b->mass(), 0.1f, 1e-6f);
        EXPECT_TRUE(b->getComponent<Collider>()->enabled());
    }
    EXPECT_EQ(who->getComponent<Rigidbody>(), nullptr) << "the walking body went";
    EXPECT_EQ(who->getComponent<CapsuleCollider>(), nullptr);
    // A push from the car, then it lies: the head comes down near the ground and stays above it.
    for (Rigidbody* b : bones) b->setVelocity({0, 0, 4.0f});
    w.stepSeconds(4.0);
    EXPECT_LT(head->transform()->position().y, 0.8f) << "it tipped over";
    EXPECT_GT(head->transform()->position().y, -0.2f) << "onto the ground, not through it";
}

TEST(PassengerCrowdTest, PeopleWaitWhileThePlayerIsOnFoot) {
    test::TestWorld w;
    vehicle_test::ground(0.0f, 200.0f);
    GameObject* stopObject = w.create("Stop");
    stopObject->setActive(false);
    auto* crowd = stopObject->addComponent<PassengerCrowd>();
    auto* box = stopObject->addComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({4, 1, 2});
    crowd->box = box;
    crowd->humanBase = Resources::load<GameObject>(TrafficContent::pedestrian)->getComponent<Pedestrian>();
    crowd->total = 3;
    auto* area = w.create("Area")->addComponent<ParkingArea>();
    area->vehicles.emplace_back(w.create("Bus")->addComponent<VehicleUnit>());
    crowd->vehicleArea = area;
    stopObject->setActive(true);
    ASSERT_EQ(crowd->walkers().size(), 3u);
    DrivableVehicle::actual = nullptr;  // the player is on foot
    w.step(10);
    EXPECT_FALSE(crowd->boarding());
    for (WaypointWalker* ww : crowd->walkers()) EXPECT_EQ(ww->mode, 0);
    stopObject->setActive(false);
    w.step(1);
    EXPECT_TRUE(crowd->walkers().empty()) << "the people go with the stop";
}

// A person keeps to the ground however it changes under it: moved, replaced, edited in place (the
// collider's pose stays the same) or left behind by walking off it.
TEST(PedestrianTest, APersonStaysOnTheGroundWhenItChangesUnderIt) {
    test::TestWorld w;
    GameObject* field = vehicle_test::ground(0.0f, 100.0f);
    auto box = [](float top) {
        GameObject* b = GameObject::create("Platform");
        b->transform()->setPosition({0, top - 0.25f, 0});
        b->addComponent<BoxCollider>()->setSize({6, 0.5f, 6});
        return b;
    };
    GameObject* platform = box(0.5f);
    Pedestrian* who = person();
    who->placeAt({0, 2, 0}, {0, 0, 1});
    who->halt();
    w.stepSeconds(1.0);
    // Where the feet are: the transform's height over the ground it stands on, taken on the field.
    const float onField = [&] {
        Pedestrian* probe = person();
        probe->placeAt({30, 2, 30}, {0, 0, 1});
        probe->halt();
        w.stepSeconds(1.0);
        return probe->transform()->position().y;
    }();
    auto feet = [&] { return who->transform()->position().y - onField; };
    ASSERT_NEAR(feet(), 0.5f, 0.05f) << "on the platform";

    platform->transform()->setPosition({0, 1.0f - 0.25f, 0});
    w.stepSeconds(1.0);
    EXPECT_NEAR(feet(), 1.0f, 0.05f) << "the platform rose under the person";

    destroyImmediate(platform);
    platform = box(0.3f);
    w.stepSeconds(1.0);
    EXPECT_NEAR(feet(), 0.3f, 0.05f) << "a lower platform in its place";

    destroyImmediate(platform);
    w.stepSeconds(1.0);
    EXPECT_NEAR(feet(), 0.0f, 0.05f) << "on the field once the platform went";

    // The field's heights raised by 0.4 m where it stands, the collider's pose unchanged.
    constexpr int n = 61;
    auto heights = std::make_shared<std::vector<float>>(n * n, 0.4f);
    field->getComponent<HeightfieldCollider>()->setHeights(n, 100.0f, 100.0f, heights);
    w.stepSeconds(1.0);
    EXPECT_NEAR(feet(), 0.4f, 0.05f) << "the ground edited in place";

    // Walking onto a platform and off its far edge again.
    platform = box(0.7f);
    platform->transform()->setPosition({0, 0.7f - 0.25f, 4.5f});
    who->walk();
    float highest = 0.0f;
    for (int i = 0; i < 3000 && who->transform()->position().z < 12.0f; ++i) {
        w.step();
        highest = std::max(highest, feet());
    }
    ASSERT_GT(who->transform()->position().z, 12.0f) << "walked past the platform";
    EXPECT_NEAR(highest, 0.7f, 0.1f) << "up onto it";
    w.stepSeconds(0.5);
    EXPECT_NEAR(feet(), 0.4f, 0.05f) << "and down off it";
}
