// Coupling and uncoupling trailers: automatic coupling by distance, the re-coupling block, the
// joint that follows one frame later (and never after an uncoupling in between), the states a
// trailer copies from the head of its combination, and a tractor with its semitrailer on real
// physics, turning, braking and parked.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "roads/AiAnchorMarker.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "vehicles/traffic/TrafficObstacleVolume.h"
#include "vehicles/trailer/CouplingAnchor.h"
#include "vehicles/trailer/FixedTrailerJoint.h"
#include "vehicles/trailer/TrailerCoupler.h"
#include "vehicles/trailer/TrailerUnit.h"

using namespace vehicle_test;

namespace {

// Floating bodies (no gravity, no ground): a towing unit with its coupler and anchor, trailers with
// a kingpin and a support leg, each trailer a live combination of the fleet. Distances are exact,
// nothing settles.
struct Yard {
    test::TestWorld w;
    VehicleFleet* fleet = nullptr;
    Yard() { fleet = emptyFleet(w); }

    template <class Unit>
    Unit* body(const std::string& name, Vector3 at) {
        GameObject* o = w.create(name);
        o->setActive(false);
        o->transform()->setPosition(at);
        o->addComponent<ObjectStateStore>();
        auto* rb = o->addComponent<Rigidbody>();
        rb->setMass(1000.0f);
        rb->setUseGravity(false);
        return o->addComponent<Unit>();
    }
    // Anchor 1 m up and 2 m behind the towing unit's origin.
    TrailerCoupler* coupler(VehicleUnit* unit) {
        auto* c = unit->gameObject()->addComponent<TrailerCoupler>();
        GameObject* a = GameObject::create("CouplingAnchor", unit->transform());
        a->transform()->setLocalPosition({0, 1, -2});
        a->addComponent<CouplingAnchor>();
        return c;
    }
    // Kingpin 1 m up and 5 m ahead of the trailer's origin; out in the world as the fleet's unless
    // `fleetOwned` is false.
    TrailerUnit* trailer(const std::string& name, Vector3 kingpinAt, bool fleetOwned = true) {
        auto* t = body<TrailerUnit>(name, kingpinAt - Vector3(0, 1, 5));
        GameObject* k = GameObject::create("Anchor", t->transform());
        k->transform()->setLocalPosition({0, 1, 5});
        t->anchor = k;
        t->support = GameObject::create("Legs", t->transform());
        if (fleetOwned) live(fleet, {t});
        return t;
    }
    static void activate(VehicleUnit* u) { u->gameObject()->setActive(true); }
};

Vector3 anchorOf(TrailerCoupler* c) { return c->couplingAnchor()->position(); }

}  // namespace

TEST(Coupling, CouplesBelowOneMetreMovesTheTrailerOntoTheAnchorAndJoinsItTheNextFrame) {
    struct Case {
        float gap;
        bool couples;
    };
    for (Case k : {Case{0.99f, true}, Case{1.0f, false}, Case{1.5f, false}}) {
        SCOPED_TRACE(k.gap);
        Yard y;
        auto* tractor = y.body<VehicleUnit>("Tractor", {0, 0, 0});
        TrailerCoupler* c = y.coupler(tractor);
        // Beside the anchor, so that the trailer's move shows sideways.
        TrailerUnit* t = y.trailer("Trailer", Vector3(0, 1, -2) + Vector3(k.gap, 0, 0));
        Yard::activate(tractor);
        Yard::activate(t);
        Vector3 before = t->transform()->position();
        y.w.step();
        ASSERT_EQ(c->connected.get() == t, k.couples);
        if (!k.couples) {
            EXPECT_EQ(c->joint(), nullptr);
            EXPECT_TRUE(t->transform()->position().equalsExactly(before));
            EXPECT_TRUE(t->support->activeSelf());
            continue;
        }
        EXPECT_TRUE(y.w.logContains("Connect Tractor - Trailer"));
        EXPECT_EQ(t->connected.get(), c);
        EXPECT_EQ(t->towingUnit(), tractor);
        EXPECT_EQ(tractor->towedUnit(), t);
        EXPECT_LT(Vector3::distance(t->trailerAnchor()->position(), anchorOf(c)), 1e-4f);
        EXPECT_NEAR(t->transform()->position().x, 0.0f, 1e-4f);
        EXPECT_FALSE(t->support->activeSelf());
        EXPECT_EQ(c->joint(), nullptr) << "the joint waits one frame";
        y.w.step();
        ConfigurableJoint* j = c->joint();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->gameObject(), tractor->gameObject());
        EXPECT_EQ(j->connectedBody(), t->getComponent<Rigidbody>());
        EXPECT_LT(Vector3::distance(j->anchor(), Vector3(0, 1, -2)), 1e-4f);
        EXPECT_EQ(j->xMotion(), ConfigurableJointMotion::Locked);
        EXPECT_EQ(j->zMotion(), ConfigurableJointMotion::Locked);
        EXPECT_EQ(j->angularXMotion(), ConfigurableJointMotion::Limited);
        EXPECT_FLOAT_EQ(j->lowAngularXLimit(), -120.0f);
        EXPECT_FLOAT_EQ(j->highAngularXLimit(), 120.0f);
        EXPECT_EQ(j->angularYMotion(), ConfigurableJointMotion::Free);
        EXPECT_FLOAT_EQ(j->angularZLimit(), 22.0f);
        EXPECT_TRUE(j->enableCollision());
    }
}

// The joint comes a frame after the coupling; a trailer that sagged and tipped in that frame (a
// slow frame runs several physics steps) is put back on the hitch, at rest, before it is joined.
TEST(Coupling, ATrailerThatSaggedBeforeItsJointIsPutBackOnTheHitch) {
    Yard y;
    auto* tractor = y.body<VehicleUnit>("Tractor", {0, 0, 0});
    TrailerCoupler* c = y.coupler(tractor);
    TrailerUnit* t = y.trailer("Trailer", Vector3(0.5f, 1, -2));
    Yard::activate(tractor);
    Yard::activate(t);
    y.w.step();
    ASSERT_EQ(c->connected.get(), t);
    ASSERT_EQ(c->joint(), nullptr);
    const Vector3 coupledAt = t->transform()->position();
    const Quaternion coupledTurn = t->transform()->rotation();
    // The nose drops half a metre and the trailer pitches, falling.
    t->transform()->setPositionAndRotation(coupledAt + Vector3(0, -0.5f, 0), Quaternion::euler(8.0f, 0, 0) * coupledTurn);
    auto* rb = t->getComponent<Rigidbody>();
    rb->setVelocity({0, -3, 0});
    y.w.step();
    ASSERT_NE(c->joint(), nullptr);
    EXPECT_LT(Vector3::distance(t->trailerAnchor()->position(), anchorOf(c)), 1e-3f) << "the kingpin is on the hitch";
    EXPECT_LT(Quaternion::angle(t->transform()->rotation(), coupledTurn), 0.1f);
    EXPECT_LT(rb->velocity().magnitude(), 1e-3f) << "at rest with the tractor";
}

TEST(Coupling, AnUncoupledTrailerCouplesAgainOnlyAfterItsKingpinHasBeenAway) {
    Yard y;
    auto* tractor = y.body<VehicleUnit>("Tractor", {0, 0, 0});
    TrailerCoupler* c = y.coupler(tractor);
    TrailerUnit* t = y.trailer("Trailer", {0, 1, -2});
    Yard::activate(tractor);
    Yard::activate(t);
    y.w.step(2);
    ASSERT_EQ(c->connected.get(), t);
    tractor->detachLastTrailer();
    EXPECT_TRUE(y.w.logContains("Disconnect Tractor - Trailer"));
    EXPECT_EQ(c->connected.get(), nullptr);
    EXPECT_EQ(t->connected.get(), nullptr);
    EXPECT_TRUE(t->support->activeSelf());
    y.w.step(3);
    EXPECT_EQ(c->connected.get(), nullptr) << "still within a metre: stays uncoupled";
    EXPECT_EQ(tractor->gameObject()->getComponent<ConfigurableJoint>(), nullptr);
    t->transform()->setPosition(t->transform()->position() + Vector3(0, 0, -1.5f));
    y.w.step();
    EXPECT_EQ(c->connected.get(), nullptr);
    t->transform()->setPosition(t->transform()->position() + Vector3(0, 0, 1.2f));
    y.w.step();
    EXPECT_EQ(c->connected.get(), t) << "backed in again";
}

TEST(Coupling, ACouplerWithoutAnchorNeverCouplesOnItsOwn) {
    Yard y2;
    auto* truck = y2.body<VehicleUnit>("Truck", {0, 0, 0});
    auto* bare = truck->gameObject()->addComponent<TrailerCoupler>();
    TrailerUnit* t2 = y2.trailer("Trailer", {0, 0, 0});
    Yard::activate(truck);
    Yard::activate(t2);
    y2.w.step(2);
    EXPECT_EQ(bare->connected.get(), nullptr);
    bare->disconnectTrailer();  // free: nothing
    EXPECT_FALSE(y2.w.logContains("Disconnect"));
}

// Uncoupled in the frame it was coupled in, the trailer must stay free: the joint that the coupling
// would have added a frame later is never made.
TEST(Coupling, UncouplingInTheCouplingFrameLeavesNoJointBehind) {
    Yard y;
    auto* tractor = y.body<VehicleUnit>("Tractor", {0, 0, 0});
    TrailerCoupler* c = y.coupler(tractor);
    TrailerUnit* t = y.trailer("Trailer", {0, 1, -12});
    Yard::activate(tractor);
    Yard::activate(t);
    y.w.step();
    c->connectTrailer(static_cast<VehicleUnit*>(t));
    c->disconnectTrailer();
    y.w.step(3);
    EXPECT_EQ(c->connected.get(), nullptr);
    EXPECT_EQ(t->connected.get(), nullptr);
    EXPECT_EQ(tractor->gameObject()->getComponent<ConfigurableJoint>(), nullptr);
    // Coupling again later works as ever, with exactly one joint.
    t->transform()->setPosition(t->transform()->position() + Vector3(0, 0, -5));
    y.w.step();
    c->connectTrailer(static_cast<VehicleUnit*>(t));
    y.w.step(2);
    EXPECT_EQ(tractor->gameObject()->getComponents<ConfigurableJoint>().size(), 1u);
    // A unit that is not a trailer is refused.
    auto* other = y.body<VehicleUnit>("Van", {20, 0, 0});
    Yard::activate(other);
    EXPECT_FALSE(c->connectTrailer(static_cast<VehicleUnit*>(other)));
    EXPECT_EQ(c->connected.get(), t);
}

// A trailer is held by one coupler at a time, and a coupler keeps no joint to a trailer that is gone.
TEST(Coupling, ATrailerTakenByAnotherCouplerOrDestroyedLeavesItsCouplerFree) {
    Yard y;
    auto* a = y.body<VehicleUnit>("TruckA", {0, 0, 0});
    auto* b = y.body<VehicleUnit>("TruckB", {30, 0, 0});
    TrailerCoupler* ca = y.coupler(a);
    TrailerCoupler* cb = y.coupler(b);
    TrailerUnit* t = y.trailer("Trailer", {0, 1, -2});
    for (VehicleUnit* u : {a, b, static_cast<VehicleUnit*>(t)}) Yard::activate(u);
    y.w.step(2);
    ASSERT_EQ(ca->connected.get(), t);
    cb->connectTrailer(t);
    y.w.step(2);
    EXPECT_EQ(ca->connected.get(), nullptr);
    EXPECT_EQ(a->gameObject()->getComponent<ConfigurableJoint>(), nullptr);
    EXPECT_EQ(cb->connected.get(), t);
    EXPECT_EQ(t->connected.get(), cb);
    EXPECT_NE(cb->joint(), nullptr);
    destroy(t->gameObject());
    y.w.step(2);
    EXPECT_EQ(cb->connected.get(), nullptr);
    EXPECT_EQ(b->gameObject()->getComponent<ConfigurableJoint>(), nullptr);
    EXPECT_EQ(b->towedUnit(), nullptr);
}

// The second trailer of a road train takes its lamps from the tractor at the head, not from the
// trailer in front of it; uncoupled, everything is off and its parking brake on.
TEST(Coupling, TrailersCopyTheStatesOfTheHeadOfTheirCombination) {
    Yard y;
    auto* tractor = y.body<DrivableVehicle>("Tractor", {0, 0, 0});
    TrailerCoupler* c1 = y.coupler(tractor);
    TrailerUnit* first = y.trailer("First", {0, 1, -2});
    TrailerCoupler* c2 = y.coupler(first);
    TrailerUnit* second = y.trailer("Second", first->transform()->position() + Vector3(0, 1, -2));
    for (VehicleUnit* u : {static_cast<VehicleUnit*>(tractor), static_cast<VehicleUnit*>(first), static_cast<VehicleUnit*>(second)})
        Yard::activate(u);
    y.w.step(2);
    ASSERT_EQ(c1->connected.get(), first);
    ASSERT_EQ(c2->connected.get(), second);
    EXPECT_EQ(second->headOfChain(), tractor);
    ObjectStateStore* head = tractor->s.get();
    head->setBool("LeftArrowLight", true);
    head->setBool("HalfLight", true);
    head->setBool("handbrake", false);
    first->s->setBool("RightArrowLight", true);  // overwritten from the head
    y.w.step();
    for (TrailerUnit* t : {first, second}) {
        SCOPED_TRACE(t->name());
        EXPECT_TRUE(t->s->getBool("LeftArrowLight", false));
        EXPECT_FALSE(t->s->getBool("RightArrowLight", true));
        EXPECT_FALSE(t->s->getBool("handbrake", true));
    }
    tractor->detachLastTrailer();  // the last one: the second trailer
    y.w.step();
    EXPECT_EQ(c2->connected.get(), nullptr);
    EXPECT_FALSE(second->s->getBool("LeftArrowLight", true));
    EXPECT_TRUE(second->s->getBool("handbrake", false));
    EXPECT_TRUE(first->s->getBool("LeftArrowLight", false));
}

namespace {

// The catalogue tractor and a semitrailer on flat ground, with the game's input manager.
struct Combination {
    test::TestWorld w;
    InputManager* input = nullptr;
    DrivableVehicle* tractor = nullptr;
    TrailerUnit* trailer = nullptr;
    TrailerCoupler* coupler = nullptr;

    explicit Combination(const std::string& trailerName) {
        VehicleFleet* fleet = emptyFleet(w);
        ground();
        input = inputManager();
        GameObject* t = spawn("Tractor4x2", {0, 0.4f, 0});
        tractor = t->getComponent<DrivableVehicle>();
        coupler = t->getComponent<TrailerCoupler>();
        GameObject* s = spawn(trailerName, {0, 0.4f, 0});
        trailer = s->getComponent<TrailerUnit>();
        // Kingpin half a metre behind the fifth wheel.
        Vector3 kingpin = trailer->transform()->inverseTransformPoint(trailer->trailerAnchor()->position());
        Vector3 fifth = t->transform()->inverseTransformPoint(coupler->couplingAnchor()->position());
        s->transform()->setPosition(Vector3(0, 0.4f, fifth.z - kingpin.z - 0.5f));
        live(fleet, {tractor, trailer});
    }
    float gap() const { return Vector3::distance(trailer->trailerAnchor()->position(), coupler->couplingAnchor()->position()); }
    void drive(float thrust, float brake, float steer) { vehicle_test::drive(input, thrust, brake, steer); }
};

}  // namespace

TEST(CouplingOnGround, TheSemitrailerSwingsWithinItsLimitsBrakesWithTheTractorAndParksWhenFree) {
    for (const char* name : {"Semitrailer3Axle", "FlatbedSemitrailer2Axle"}) {
        SCOPED_TRACE(name);
        Combination k(name);
        ASSERT_NE(k.coupler, nullptr);
        ASSERT_NE(k.trailer, nullptr);
        k.w.stepSeconds(1.0);
        ASSERT_EQ(k.coupler->connected.get(), k.trailer) << "the kingpin came within a metre";
        ConfigurableJoint* j = k.coupler->joint();
        ASSERT_NE(j, nullptr);
        k.w.stepSeconds(1.0);
        EXPECT_LT(k.gap(), 0.05f);

        k.tractor->enterAsPlayer();
        k.tractor->controller->engineOn();
        k.tractor->s->setBool("handbrake", false);
        k.drive(0.6f, 0.0f, 0.0f);
        k.w.stepSeconds(3.0);
        k.drive(0.4f, 0.0f, 1.0f);
        float worstGap = 0.0f, worstRoll = 0.0f, worstPitch = 0.0f, mostYaw = 0.0f;
        for (int i = 0; i < 60 * 8; ++i) {
            k.w.step();
            worstGap = std::max(worstGap, k.gap());
            Vector3 a = j->currentAngles();
            worstPitch = std::max(worstPitch, std::fabs(a.x));
            worstRoll = std::max(worstRoll, std::fabs(a.z));
            Vector3 tf = k.tractor->transform()->forward(), sf = k.trailer->transform()->forward();
            mostYaw = std::max(mostYaw, std::fabs(Vector3::signedAngle(tf, sf, Vector3::up())));
        }
        EXPECT_GT(mostYaw, 15.0f) << "a full-lock turn swings the trailer";
        EXPECT_LT(worstGap, 0.05f) << "the kingpin stays in the fifth wheel";
        EXPECT_LE(worstRoll, 22.5f);
        EXPECT_LE(worstPitch, 120.5f);

        k.drive(0.0f, 1.0f, 0.0f);
        k.w.stepSeconds(0.5);
        EXPECT_TRUE(k.trailer->s->getBool("breaking", false));
        EXPECT_TRUE(k.trailer->s->getBool("BrakeLight", false));
        EXPECT_GT(k.trailer->controller->lastBrakeTorque(), 0.0f);
        k.w.stepSeconds(4.0);

        k.tractor->detachLastTrailer();
        k.drive(0.0f, 0.0f, 0.0f);
        k.w.step(2);
        EXPECT_EQ(k.coupler->joint(), nullptr);
        EXPECT_EQ(k.tractor->gameObject()->getComponent<ConfigurableJoint>(), nullptr);
        EXPECT_TRUE(k.trailer->support->activeSelf());
        EXPECT_TRUE(k.trailer->s->getBool("handbrake", false));
        EXPECT_FALSE(k.trailer->s->getBool("breaking", true));
        EXPECT_GT(k.trailer->controller->lastBrakeTorque(), 0.0f) << "parked on its own brake";
        // Free, it stands on its legs and wheels and does not roll away.
        k.w.stepSeconds(2.0);
        Vector3 at = k.trailer->transform()->position();
        k.w.stepSeconds(2.0);
        EXPECT_LT(Vector3::distance(at, k.trailer->transform()->position()), 0.05f);
        EXPECT_GT(k.trailer->transform()->position().y, -0.2f);
    }
}

namespace {

// An AI trailer template: a floating body whose coupling point is 1 m up and 5 m ahead of its origin,
// marked for the towing vehicle. With `unit` it also carries a trailer unit on that point, as a
// trailer model shared with the player's fleet would.
GameObject* aiTrailerTemplate(const std::string& name, bool marker, bool unit) {
    GameObject* tpl = GameObject::createTemplate(name);
    tpl->addComponent<ObjectStateStore>();
    auto* rb = tpl->addComponent<Rigidbody>();
    rb->setMass(1000.0f);
    rb->setUseGravity(false);
    GameObject* kingpin = GameObject::create("Kingpin", tpl->transform());
    kingpin->transform()->setLocalPosition({0, 1, 5});
    if (unit) tpl->addComponent<TrailerUnit>()->anchor = kingpin;
    if (marker) {
        auto* m = tpl->addComponent<AiAnchorMarker>();
        m->anchor = kingpin;
        m->aiObject = GameObject::create("AiBlock", tpl->transform());
    }
    return tpl;
}

// An AI truck heading `yaw` at `at` whose hitch, 1 m up and 2 m behind it, takes `tpl`.
FixedTrailerJoint* aiTruck(Yard& y, Vector3 at, float yaw, GameObject* tpl) {
    auto* truck = y.body<VehicleUnit>("AiTruck", at);
    truck->transform()->setRotation(Quaternion::euler(0, yaw, 0));
    auto* fixed = truck->gameObject()->addComponent<FixedTrailerJoint>();
    fixed->trailer = tpl;
    GameObject* hitch = GameObject::create("Hitch", truck->transform());
    hitch->transform()->setLocalPosition({0, 1, -2});
    fixed->anchor = hitch;
    Yard::activate(truck);
    return fixed;
}

}  // namespace

// A free coupler takes only trailers of the fleet's live combinations: not the trailer an AI vehicle
// tows for good, not a trailer that belongs to no combination, not one of a combination the fleet has
// taken in. Each stands with its coupling point 0.3 m from the player tractor's anchor, the kind of
// gap that couples a live trailer at once.
TEST(Coupling, OnlyTrailersOfTheFleetsLiveCombinationsAreCoupled) {
    enum class Kind { AiFixed, Stray, TakenIn, Live };
    for (Kind kind : {Kind::AiFixed, Kind::Stray, Kind::TakenIn, Kind::Live}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Yard y;
        auto* tractor = y.body<VehicleUnit>("Tractor", {0, 0, 0});
        TrailerCoupler* c = y.coupler(tractor);
        Vector3 near = Vector3(0, 1, -2) + Vector3(0.3f, 0, 0);
        TrailerUnit* t = nullptr;
        FixedTrailerJoint* fixed = nullptr;
        if (kind == Kind::AiFixed) {
            // Its hitch sits where the kingpin goes: 12 m behind a truck 10 m ahead.
            GameObject* tpl = aiTrailerTemplate("AiTrailer", true, true);
            fixed = aiTruck(y, near + Vector3(0, -1, 12), 0.0f, tpl);
            fixed->anchor->transform()->setLocalPosition({0, 1, -12});
        } else {
            t = y.trailer("Trailer", near, kind == Kind::Live || kind == Kind::TakenIn);
            if (kind == Kind::TakenIn) y.fleet->vehiclesInstances.clear();
            Yard::activate(t);
        }
        // The tractor comes last, so that every trailer is out before its coupler first looks.
        Yard::activate(tractor);
        y.w.step(3);
        if (kind == Kind::AiFixed) {
            GameObject* spawned = fixed->spawnedTrailer.get();
            ASSERT_NE(spawned, nullptr);
            t = spawned->getComponent<TrailerUnit>();
            ASSERT_NE(t, nullptr);
            ASSERT_LT(Vector3::distance(t->trailerAnchor()->position(), anchorOf(c)), 0.31f) << "within reach";
        }
        EXPECT_EQ(c->connected.get() == t, kind == Kind::Live);
        EXPECT_EQ(t->connected.get() == c, kind == Kind::Live);
        EXPECT_EQ(y.w.logContains("Connect Tractor - Trailer"), kind == Kind::Live);
        EXPECT_FALSE(y.w.logContains("Connect Tractor - AiTrailer"));
        if (kind == Kind::AiFixed) {
            // The AI truck still tows it by its own joint.
            auto* j = fixed->gameObject()->getComponent<ConfigurableJoint>();
            ASSERT_NE(j, nullptr);
            EXPECT_EQ(j->connectedBody(), t->getComponent<Rigidbody>());
            EXPECT_EQ(tractor->gameObject()->getComponent<ConfigurableJoint>(), nullptr);
        }
    }
}

// An AI vehicle's trailer is made when the vehicle starts, turned to its heading with the coupling
// point of its marker on the vehicle's anchor, joined for good, and goes with the vehicle. A trailer
// template without a marker is made but not joined, and says why.
TEST(FixedTrailer, SpawnsItsTrailerOnTheMarkedAnchorAndTakesItAlong) {
    Yard y;
    GameObject* tpl = aiTrailerTemplate("AiTrailer", true, false);
    // Not the marked point: the trailer must be lined up by its marker.
    GameObject::create("Anchor", tpl->transform())->transform()->setLocalPosition({0, 1, 3});
    FixedTrailerJoint* fixed = aiTruck(y, {10, 0, 0}, 90.0f, tpl);
    GameObject* truck = fixed->gameObject();
    y.w.step(2);
    GameObject* t = fixed->spawnedTrailer.get();
    ASSERT_NE(t, nullptr);
    auto* marker = t->getComponent<AiAnchorMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->anchor->transform()->parent(), t->transform()) << "the copy's own point";
    EXPECT_LT(Vector3::distance(marker->anchor->transform()->position(), fixed->anchor->transform()->position()), 1e-3f);
    EXPECT_LT(Vector3::angle(t->transform()->forward(), truck->transform()->forward()), 0.01f);
    EXPECT_LT(Vector3::angle(t->transform()->up(), truck->transform()->up()), 0.01f);
    auto* body = t->getComponent<Rigidbody>();
    EXPECT_LT(Vector3::distance(body->position(), t->transform()->position()), 1e-3f);
    auto* j = truck->getComponent<ConfigurableJoint>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->connectedBody(), body);
    EXPECT_LT(Vector3::distance(j->anchor(), Vector3(0, 1, -2)), 1e-4f);
    EXPECT_FLOAT_EQ(j->highAngularXLimit(), 120.0f);
    EXPECT_FLOAT_EQ(j->angularZLimit(), 22.0f);
    Ref<GameObject> spawned = t;
    destroy(truck);
    y.w.step();
    EXPECT_FALSE(spawned.alive());

    FixedTrailerJoint* bare = aiTruck(y, {-10, 0, 0}, 0.0f, aiTrailerTemplate("PlainTrailer", false, false));
    y.w.step(2);
    ASSERT_NE(bare->spawnedTrailer.get(), nullptr);
    EXPECT_EQ(bare->gameObject()->getComponent<ConfigurableJoint>(), nullptr);
    EXPECT_TRUE(y.w.logContains("has no anchor marker"));
}

// An AI truck's trailer joins the truck's traffic obstacle volume (the boxes along its path take
// the combination's length), and goes into the traffic pool and out again with the truck, behind it.
TEST(FixedTrailer, TheTrailerJoinsTheObstacleVolumeAndThePool) {
    Yard y;
    GameObject* tpl = aiTrailerTemplate("AiTrailer", true, false);
    auto* block = tpl->getComponent<AiAnchorMarker>()->aiObject->addComponent<BoxCollider>();
    block->setCenter({0, 1, 0});
    block->setSize({2.5f, 3, 12});
    auto* truck = y.body<VehicleUnit>("AiTruck", {0, 0, 0});
    GameObject* volumeObject = GameObject::create("AiBox", truck->transform());
    volumeObject->addComponent<BoxCollider>()->setSize({2.5f, 3, 6});
    auto* volume = volumeObject->addComponent<TrafficObstacleVolume>();
    auto* fixed = truck->gameObject()->addComponent<FixedTrailerJoint>();
    fixed->trailer = tpl;
    GameObject* hitch = GameObject::create("Hitch", truck->transform());
    hitch->transform()->setLocalPosition({0, 1, -2});
    fixed->anchor = hitch;
    Yard::activate(truck);
    y.w.step(2);
    ASSERT_NE(fixed->spawnedTrailer.get(), nullptr);
    // Truck box from z -3 to 3; the trailer's from -2 - 5 - 6 = -13 (its origin 5 m behind the hitch).
    EXPECT_NEAR(volume->bounds().min().z, -13.0f, 0.01f) << "the trailer's box is in the volume";
    EXPECT_NEAR(volume->bounds().max().z, 3.0f, 0.01f);

    GameObject* t = fixed->spawnedTrailer.get();
    truck->gameObject()->setActive(false);
    EXPECT_FALSE(t->activeSelf()) << "into the pool with the truck";
    truck->transform()->setPosition({50, 0, 0});
    truck->getComponent<Rigidbody>()->setPosition({50, 0, 0});
    truck->gameObject()->setActive(true);
    EXPECT_TRUE(t->activeSelf());
    EXPECT_LT(Vector3::distance(t->getComponent<AiAnchorMarker>()->anchor->transform()->position(), hitch->transform()->position()),
              1e-3f)
        << "and out again behind it";
}
