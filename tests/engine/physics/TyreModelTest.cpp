// How finely the tyres cut a physics step, and what the cut does to a vehicle standing, braking and
// pulling away on the engine's wheels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/TyreModel.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

// A truck's tyre: 2 t on it, a 60 kg wheel of 0.5 m, 2 t of body behind the contact.
struct TyreCase {
    const char* what;
    float load, vForward, vSide, omega;
    int expected;
};

TyreModel::Input truckTyre(const WheelFrictionCurve& forward, const WheelFrictionCurve& side, float load) {
    TyreModel::Input in;
    in.load = load;
    in.radius = 0.5f;
    in.inertia = 0.5f * 60.0f * 0.25f;
    in.forward = &forward;
    in.sideways = &side;
    in.massForward = 2000.0f;
    in.massSide = 2000.0f;
    return in;
}

}  // namespace

TEST(TyreSubsteps, FollowTheSpinModesStiffnessAndHoldAtRestWithAFewPasses) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Forward mode: load x 5 (the default curves' slope at zero slip) x (R^2/I + 1/m) / slip speed.
    // At 5 m/s: 19620 x 5 x (0.0333 + 0.0005) / 5 = 664 /s, x 0.02 s = 13.3.
    const TyreCase cases[] = {
        {"standing", 19620.0f, 0.0f, 0.0f, 0.0f, TyreModel::groundedSubsteps},
        {"creeping below half the stick speed", 19620.0f, 0.2f, 0.1f, 0.4f, TyreModel::groundedSubsteps},
        {"rolling at 1 m/s: stiffer than the most", 19620.0f, 1.0f, 0.0f, 2.0f, 64},
        {"rolling at 5 m/s", 19620.0f, 5.0f, 0.0f, 10.0f, 14},
        {"rolling at 20 m/s", 19620.0f, 20.0f, 0.0f, 40.0f, 4},
        {"spinning at 20 m/s over the ground at 5", 19620.0f, 5.0f, 0.0f, 40.0f, 4},
        {"lightly loaded at 5 m/s", 1962.0f, 5.0f, 0.0f, 10.0f, TyreModel::groundedSubsteps},
        {"sliding sideways at 5 m/s", 19620.0f, 0.0f, 5.0f, 0.0f, 64},
        {"in the air", 0.0f, 5.0f, 0.0f, 10.0f, 1},
        {"a bad load", nan, 5.0f, 0.0f, 10.0f, 1},
        {"a bad speed counts as none", 19620.0f, nan, 0.0f, 0.0f, TyreModel::groundedSubsteps},
    };
    WheelFrictionCurve forward, side;
    for (const auto& c : cases) {
        TyreModel::Input in = truckTyre(forward, side, c.load);
        EXPECT_EQ(TyreModel::substepsNeeded(in, c.vForward, c.vSide, c.omega, 0.02f), c.expected) << c.what;
    }
    // Half the step, half the cut; a step curve (no rise) is as stiff as it gets; no wheel, no cut.
    TyreModel::Input in = truckTyre(forward, side, 19620.0f);
    EXPECT_EQ(TyreModel::substepsNeeded(in, 5.0f, 0.0f, 10.0f, 0.01f), 7);
    WheelFrictionCurve step;
    step.extremumSlip = 0.0f;
    TyreModel::Input stiff = truckTyre(step, side, 19620.0f);
    EXPECT_EQ(TyreModel::substepsNeeded(stiff, 20.0f, 0.0f, 40.0f, 0.02f), 64);
    TyreModel::Input twin = stiff;  // a twin tyre: no grip of its own
    twin.forwardGrip = twin.sideGrip = 0.0f;
    EXPECT_EQ(TyreModel::substepsNeeded(twin, 20.0f, 0.0f, 40.0f, 0.02f), TyreModel::groundedSubsteps);
    in.inertia = 0.0f;
    EXPECT_EQ(TyreModel::substepsNeeded(in, 5.0f, 0.0f, 10.0f, 0.02f), 1);
}

namespace {
struct Flat {
    test::TestWorld w;
    GameObject* floor = nullptr;
    explicit Flat(float slopePercent = 0.0f) {
        floor = ground({400, 1, 400});
        if (slopePercent != 0.0f)
            floor->transform()->setRotation(Quaternion::euler(-std::atan(slopePercent / 100.0f) * Mathf::Rad2Deg, 0, 0));
    }
};

// Ten wheels (five axles) under a 12 m, 20 t body, asking for 16 sub-steps below 16 m/s and 8 above.
Vehicle tenWheeler(Vector3 pos) {
    Vehicle v;
    GameObject* g = GameObject::create("Truck");
    g->transform()->setPosition(pos);
    g->addComponent<BoxCollider>()->setSize({2.5f, 1.5f, 12.0f});
    v.body = g->addComponent<Rigidbody>();
    v.body->setMass(20000.0f);
    for (int a = 0; a < 5; ++a)
        for (float side : {-1.1f, 1.1f}) {
            GameObject* wo = GameObject::create("Wheel", g->transform());
            wo->transform()->setLocalPosition({side, -0.5f, 5.0f - 2.5f * a});
            auto* w = wo->addComponent<WheelCollider>();
            w->radius = 0.5f;
            w->mass = 60.0f;
            w->suspensionSpring = {200000.0f, 20000.0f, 0.5f};
            w->configureVehicleSubsteps(16.0f, 16, 8);
            v.wheels.push_back(w);
        }
    return v;
}
}  // namespace

// Braked on a 10 % slope the truck neither creeps nor jitters, though it stands on the few passes of
// a tyre at rest; pulling away it takes the fine cut, and at speed what the wheels ask for caps it.
TEST(TyreSubsteps, TenWheelerHoldsOnASlopeStillAndTakesTheFineCutOnTheMove) {
    Flat f(10.0f);
    auto v = tenWheeler({0, 1.6f, 0});
    // Driven against its held brakes, so the body stays awake and every tyre works each step.
    for (size_t i = 0; i < v.wheels.size(); ++i) {
        v.wheels[i]->brakeTorque = 20000.0f;
        v.wheels[i]->motorTorque = i >= 6 ? 3000.0f : 0.0f;
    }
    f.w.stepSeconds(2.0);
    EXPECT_EQ(v.wheels[0]->lastSubsteps(), TyreModel::groundedSubsteps);
    // The suspension bobs a little on its own; the tyres' part is the motion along the ground.
    auto alongGround = [&] {
        Vector3 vel = v.body->velocity();
        return std::sqrt(vel.x * vel.x + vel.z * vel.z);
    };
    Vector3 start = v.body->position();
    float fastest = 0.0f;
    for (int i = 0; i < 250; ++i) {
        f.w.step();
        fastest = std::max(fastest, alongGround());
    }
    EXPECT_LT((v.body->position() - start).magnitude(), 0.01f) << "no creep over 4 s";
    EXPECT_LT(fastest, 0.05f) << "no jitter";
    // Released and driven uphill on the rear axles it pulls away on the fine cut.
    for (size_t i = 0; i < v.wheels.size(); ++i) {
        v.wheels[i]->brakeTorque = 0.0f;
        v.wheels[i]->motorTorque = i >= 6 ? 12000.0f : 0.0f;
    }
    int finest = 0;
    for (int i = 0; i < 150; ++i) {
        f.w.step();
        finest = std::max(finest, v.wheels[0]->lastSubsteps());
    }
    EXPECT_EQ(finest, 16) << "a rolling tyre at low speed needs more than the wheels allow";
    EXPECT_GT(v.body->position().z, start.z + 0.5f) << "climbs";
}

// From 15 m/s under full brakes the truck stops without rocking back and stays stopped.
TEST(TyreSubsteps, BrakingToRestFromSpeedStopsWithoutOscillation) {
    Flat f;
    auto v = tenWheeler({0, 1.6f, 0});
    f.w.stepSeconds(1.0);
    v.body->setVelocity({0, 0, 15.0f});
    for (auto* wh : v.wheels) wh->brakeTorque = 15000.0f;
    float slowest = 1e9f;
    int steps = 0;
    while (v.body->velocity().z > 0.01f && steps < 300) {
        f.w.step();
        ++steps;
        slowest = std::min(slowest, v.body->velocity().z);
    }
    ASSERT_LT(steps, 300) << "stops within 5 s";
    EXPECT_GT(slowest, -0.05f) << "does not run backwards";
    // The body settles back on its suspension as it stops, its pitch swinging the centre of mass a
    // little back and forth; then it rests.
    Vector3 stopped = v.body->position();
    float settling = 0.0f, resting = 0.0f;
    for (int i = 0; i < 100; ++i) {
        f.w.step();
        Vector3 vel = v.body->velocity();
        float along = std::sqrt(vel.x * vel.x + vel.z * vel.z);
        float& worst = i < 50 ? settling : resting;
        worst = std::max(worst, along);
    }
    EXPECT_LT(settling, 0.08f) << "no rocking";
    EXPECT_LT(resting, 0.05f) << "at rest";
    EXPECT_LT((v.body->position() - stopped).magnitude(), 0.02f) << "stays stopped";
    EXPECT_LT(std::fabs(v.body->position().x), 0.1f) << "straight";
}
