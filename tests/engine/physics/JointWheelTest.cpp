/*
 * Checks joints, wheels and the character controller by what bodies do after simulated time. Each
 * test holds a TestWorld, directly or through Flat, places its objects, applies torques, brakes or
 * moves, and compares positions, velocities and contacts with tolerances. Scenes are mostly left
 * to settle before they are measured, and a torque or brake set on a wheel stays in force through
 * later steps until it is overwritten.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ForceWheel.h"
#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {
// The trailer hitch: x ±120°, y free, z ±22°, linear locked.
ConfigurableJoint* hitch(Rigidbody* tractor, Rigidbody* trailer, Vector3 anchor) {
    // The joint lives on the tractor's object, so the anchor is in the tractor's space and the
    // joint is later found and destroyed through the tractor, not the trailer.
    auto* j = tractor->gameObject()->addComponent<ConfigurableJoint>();
    j->setConnectedBody(trailer);
    j->setAnchor(anchor);
    j->setXMotion(ConfigurableJointMotion::Locked);
    j->setYMotion(ConfigurableJointMotion::Locked);
    j->setZMotion(ConfigurableJointMotion::Locked);
    j->setAngularXMotion(ConfigurableJointMotion::Limited);
    j->setAngularXLimits(-120.0f, 120.0f);
    j->setAngularYMotion(ConfigurableJointMotion::Free);
    j->setAngularZMotion(ConfigurableJointMotion::Limited);
    j->setAngularZLimit(22.0f);
    j->setEnableCollision(true);
    return j;
}

// Takes b's rotation in a's frame and reads the roll about Z from where its up axis ends up: a
// turn of 22° moves up to about (-0.37, 0.93, 0), and atan2(0.37, 0.93) gives 22° back. It is a
// plain roll only while the other two angles are near zero.
float rollDegrees(const Rigidbody* a, const Rigidbody* b) {
    Quaternion rel = a->rotation().inverse() * b->rotation();
    Vector3 up = rel * Vector3::up();
    return std::atan2(-up.x, up.y) * Mathf::Rad2Deg;
}
}  // namespace

TEST(PhysicsJoints, SixDofHoldsLockedAxesAndLimitsUnderStrongTorque) {
    test::TestWorld w;
    PhysicsWorld::get().setGravity({0, 0, 0});
    Rigidbody* a = box({0, 5, 0}, {1, 1, 1}, 1000.0f);
    // A kinematic tractor does not give way to the joint's reaction, so the anchor stays at (0, 5,
    // -1) in the world and can be compared with a constant.
    a->setIsKinematic(true);
    Rigidbody* b = box({0, 5, -2}, {1, 1, 2}, 500.0f);
    b->setMaxAngularVelocity(50.0f);
    hitch(a, b, {0, 0, -1});
    w.step(3);
    for (int i = 0; i < 100; ++i) {
        b->addTorque({0, 0, 20000.0f});  // roll hard against the ±22° limit
        PhysicsWorld::get().simulate(0.02f);
    }
    EXPECT_NEAR(std::fabs(rollDegrees(a, b)), 22.0f, 2.0f);
    // The trailer is 2 long and centred at z = -2, so its local (0, 0, 1) is the middle of its
    // front face, which starts exactly on the tractor's anchor.
    Vector3 anchorOnB = b->transform()->transformPoint({0, 0, 1});
    EXPECT_LT((anchorOnB - Vector3(0, 5, -1)).magnitude(), 0.02f);
    // Yaw is free.
    for (int i = 0; i < 50; ++i) {
        b->addTorque({0, 20000.0f, 0});
        PhysicsWorld::get().simulate(0.02f);
    }
    Vector3 fwd = b->rotation() * Vector3::forward();
    EXPECT_GT(std::fabs(std::atan2(fwd.x, fwd.z)) * Mathf::Rad2Deg, 30.0f);
    // Destroying the joint frees the trailer.
    destroyImmediate(a->gameObject()->getComponent<ConfigurableJoint>());
    b->setVelocity({0, 0, -5});
    PhysicsWorld::get().simulate(0.02f);
    PhysicsWorld::get().simulate(0.02f);
    EXPECT_GT((b->transform()->transformPoint({0, 0, 1}) - Vector3(0, 5, -1)).magnitude(), 0.1f);
}

TEST(PhysicsJoints, HingeTurnsAboutItsAxisWithinLimits) {
    test::TestWorld w;
    PhysicsWorld::get().setGravity({0, -9.81f, 0});
    Rigidbody* door = box({0.5f, 5, 0}, {1, 2, 0.1f}, 20.0f);
    auto* h = door->gameObject()->addComponent<HingeJoint>();
    // The door is 1 wide and centred at x = 0.5, so this puts the hinge on its edge at x = 0. With
    // no connected body set, the hinge holds the door to the world.
    h->setAnchor({-0.5f, 0, 0});
    h->setAxis({0, 1, 0});
    h->setUseLimits(true);
    h->setLimits({-45.0f, 45.0f, 0.0f});
    h->setUseMotor(true);
    h->setMotor({90.0f, 500.0f, false});
    w.stepSeconds(2.0);
    // The motor keeps pushing for the whole two seconds, so the door ends pressed against a limit;
    // the absolute value leaves open which one. The next check shows that the hinge has not sagged
    // under gravity.
    EXPECT_NEAR(std::fabs(h->angle()), 45.0f, 3.0f);
    EXPECT_NEAR(door->transform()->transformPoint({-0.5f, 0, 0}).y, 5.0f, 0.02f);
}

namespace {
struct Flat {
    test::TestWorld w;
    GameObject* floor = nullptr;
    Flat(float slopePercent = 0.0f) {
        GameObject* g = floor = ground({400, 1, 400});
        // A 10 % slope gives atan(0.1), about 5.7°. The minus sign makes the ground rise towards
        // +Z, so a released vehicle rolls towards -Z.
        if (slopePercent != 0.0f) g->transform()->setRotation(Quaternion::euler(-std::atan(slopePercent / 100.0f) * Mathf::Rad2Deg, 0, 0));
    }
};
}  // namespace

TEST(PhysicsWheels, HeavyVehicleAcceleratesStopsHoldsAndTurnsRight) {
    Flat f;
    auto v = vehicle({0, 1.0f, 0});
    f.w.stepSeconds(1.5);
    float restY = v.body->position().y;
    EXPECT_GT(restY, 0.4f);  // stands on its wheels
    for (auto* wh : v.wheels) EXPECT_TRUE(wh->isGrounded());
    EXPECT_NEAR(v.wheels[0]->sprungMass(), 2500.0f, 50.0f);
    for (int i = 2; i < 4; ++i) v.wheels[i]->motorTorque = 8000.0f;
    f.w.stepSeconds(4.0);
    float speed = v.body->velocity().z;
    EXPECT_GT(speed, 3.0f);
    EXPECT_GT(v.wheels[2]->rpm(), 50.0f);
    EXPECT_NEAR(v.body->position().x, 0.0f, 0.2f);
    // Steer right while driving +Z: the body yaws clockwise seen from above, towards +X.
    v.wheels[0]->steerAngle = v.wheels[1]->steerAngle = 20.0f;
    f.w.stepSeconds(2.0);
    Vector3 fwd = v.body->rotation() * Vector3::forward();
    EXPECT_GT(fwd.x, 0.1f);
    EXPECT_GT(v.body->position().x, 0.3f);
    v.wheels[0]->steerAngle = v.wheels[1]->steerAngle = 0.0f;
    for (auto* wh : v.wheels) {
        wh->motorTorque = 0.0f;
        wh->brakeTorque = 30000.0f;
    }
    f.w.stepSeconds(5.0);
    EXPECT_LT(v.body->velocity().magnitude(), 0.05f);
    WheelHit hit;
    ASSERT_TRUE(v.wheels[0]->getGroundHit(hit));
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // At 9.81 m/s² a quarter of the vehicle weighs about 24.5 kN, so this asks only for a real
    // share of the load.
    EXPECT_GT(hit.force, 10000.0f);
}

// The ground a wheel last touched can go before anyone reads the hit (a streamed-out object, a cleared
// parking area): the hit then names no collider instead of a destroyed one.
TEST(PhysicsWheels, AGroundHitOfADestroyedColliderNamesNoCollider) {
    Flat f;
    auto v = vehicle({0, 1.0f, 0});
    f.w.stepSeconds(1.0);
    WheelHit hit;
    ASSERT_TRUE(v.wheels[0]->getGroundHit(hit));
    // Shows that the hit had a collider to lose, so the null below comes from destroying the
    // floor.
    EXPECT_NE(hit.collider, nullptr);
    destroyImmediate(f.floor);
    ASSERT_TRUE(v.wheels[0]->getGroundHit(hit)) << "no step since: still the last contact";
    EXPECT_EQ(hit.collider, nullptr);
}

TEST(PhysicsWheels, BrakedVehicleHoldsOnTenPercentSlope) {
    Flat f(10.0f);
    auto v = vehicle({0, 1.2f, 0});
    // Braked before the first step, so it cannot roll off while dropping onto its suspension; the
    // start is taken after 1.5 s so that settling does not count as creep.
    for (auto* wh : v.wheels) wh->brakeTorque = 30000.0f;
    f.w.stepSeconds(1.5);
    Vector3 start = v.body->position();
    f.w.stepSeconds(5.0);
    EXPECT_LT((v.body->position() - start).magnitude(), 0.05f);
    // Released, it rolls down.
    for (auto* wh : v.wheels) wh->brakeTorque = 0.0f;
    f.w.stepSeconds(3.0);
    EXPECT_LT(v.body->position().z, start.z - 1.0f);
}

TEST(PhysicsWheels, ZeroMassOrRadiusWheelsStayFinite) {
    Flat f;
    auto v = vehicle({0, 1.0f, 0});
    // One bad or extreme value per wheel. Without mass or radius a wheel has no spin inertia to
    // divide a torque by, and an unguarded division would spread infinities or NaN into the body's
    // pose.
    v.wheels[0]->mass = 0.0f;
    v.wheels[1]->radius = 0.0f;
    v.wheels[2]->motorTorque = 1e9f;
    v.wheels[3]->suspensionDistance = 0.0f;
    for (auto* wh : v.wheels) wh->configureVehicleSubsteps(5.0f, 12, 1);
    f.w.stepSeconds(2.0);
    EXPECT_TRUE(v.body->position().isFinite());
    EXPECT_TRUE(v.body->rotation().isFinite());
    for (auto* wh : v.wheels) {
        EXPECT_TRUE(std::isfinite(wh->rpm()));
        Vector3 p;
        Quaternion q;
        wh->getWorldPose(p, q);
        EXPECT_TRUE(p.isFinite() && q.isFinite());
    }
    EXPECT_FALSE(v.wheels[0]->isGrounded());
    EXPECT_EQ(v.wheels[0]->rpm(), 0.0f);
}

TEST(PhysicsWheels, ForceWheelDrivesItsParentBodyAndLiftsClear) {
    Flat f;
    GameObject* car = GameObject::create("Car");
    car->transform()->setPosition({0, 1.0f, 0});
    car->addComponent<BoxCollider>()->setSize({2, 0.5f, 4});
    Rigidbody* rb = car->addComponent<Rigidbody>();
    rb->setMass(1500.0f);
    std::vector<ForceWheel*> wheels;
    for (Vector3 c : {Vector3(-0.9f, -0.2f, 1.5f), Vector3(0.9f, -0.2f, 1.5f), Vector3(-0.9f, -0.2f, -1.5f),
                      Vector3(0.9f, -0.2f, -1.5f)}) {
        GameObject* wo = GameObject::create("PhysicsWheel", car->transform());
        wo->transform()->setLocalPosition(c);
        // Created without a parent, unlike the wheel, so the visual follows the car only because
        // the ForceWheel places it.
        GameObject* visual = GameObject::create("Visual");
        auto* fw = wo->addComponent<ForceWheel>();
        fw->setParent(car);
        fw->setVisual(visual->transform());
        fw->radius = 0.4f;
        fw->springLength = 0.4f;
        fw->maxSpringForce = 20000.0f;
        wheels.push_back(fw);
    }
    f.w.stepSeconds(1.5);
    for (auto* fw : wheels) EXPECT_TRUE(fw->isGrounded());
    wheels[2]->motorTorque = wheels[3]->motorTorque = 600.0f;
    f.w.stepSeconds(2.0);
    EXPECT_GT(rb->velocity().z, 1.0f);
    EXPECT_GT(wheels[2]->wheelRpm(), 10.0f);
    EXPECT_LT((wheels[2]->visual()->position() - wheels[2]->transform()->position()).magnitude(), 0.45f);
    // A negative length puts the wheel's centre 0.2 above its mount, so with a radius of 0.4 it
    // reaches only 0.2 below the mount and loses the ground.
    wheels[0]->springLength = -0.2f;  // lifted axle
    f.w.stepSeconds(0.2);
    EXPECT_FALSE(wheels[0]->isGrounded());
    EXPECT_GT(wheels[0]->visual()->position().y, wheels[0]->transform()->position().y);
}

TEST(PhysicsCharacter, WalksSlidesAlongWallsAndClimbsSteps) {
    test::TestWorld w;
    ground();
    GameObject* wall = GameObject::create("Wall");
    wall->transform()->setPosition({0, 1, 3});
    wall->addComponent<BoxCollider>()->setSize({10, 2, 1});
    GameObject* stepObj = GameObject::create("Step");
    stepObj->transform()->setPosition({-3, 0.1f, 0});
    stepObj->addComponent<BoxCollider>()->setSize({2, 0.2f, 2});
    GameObject* p = GameObject::create("Player");
    p->transform()->setPosition({0, 1.05f, 0});
    auto* cc = p->addComponent<CharacterController>();
    cc->move({0, -0.1f, 0});
    EXPECT_TRUE(cc->isGrounded());
    // Asks for 4 m forward and 0.8 m sideways. The wall's near face is at z = 2.5, so the forward
    // part is stopped while the sideways part must survive; the small downward part keeps the
    // character on the ground.
    for (int i = 0; i < 40; ++i) cc->move({0.02f, -0.05f, 0.1f});  // diagonally into the wall
    Vector3 pos = p->transform()->position();
    EXPECT_LT(pos.z, 2.5f - 0.45f);
    EXPECT_GT(pos.x, 0.5f);
    EXPECT_TRUE(cc->collisionFlags() & CollidedSides);
    p->transform()->setPosition({-1.0f, 1.05f, 0});
    // Two metres from x = -1 end at x = -3, the middle of the step, which spans -4 to -2.
    for (int i = 0; i < 20; ++i) cc->move({-0.1f, -0.05f, 0});
    EXPECT_NEAR(p->transform()->position().y, 1.21f, 0.03f);  // on top of the 0.2 m step
    EXPECT_TRUE(cc->isGrounded());
}
