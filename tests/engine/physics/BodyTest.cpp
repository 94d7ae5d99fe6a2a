/*
 * Drives rigid bodies through a small test world and checks how they respond to forces, limits,
 * moved transforms, time scale and origin shifts. Helpers create the ground, boxes and a vehicle,
 * and the tests then advance either whole frames through the test world or single physics steps by
 * calling simulate directly. The physics world is reached through one global accessor, so gravity
 * set in a test acts on the bodies made there. Expected values follow from simple mechanics, with
 * tolerances where contacts are involved.
 */
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

TEST(PhysicsBody, BoxDroppedOnPlaneComesToRest) {
    test::TestWorld w;
    ground();
    Rigidbody* rb = box({0, 3, 0});
    w.stepSeconds(3.0);
    // The box is one unit high, so at rest its centre stands half a unit above the ground.
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
    // Being slow is not yet being asleep; the body gets more quiet time before that is checked.
    // The impulse must then wake it, or the push would have no effect.
    w.stepSeconds(3.0);
    EXPECT_TRUE(rb->isSleeping());
    rb->addForce({0, 0, 100}, ForceMode::Impulse);
    EXPECT_FALSE(rb->isSleeping());
}

TEST(PhysicsBody, ForceModesChangeVelocityByTheirRules) {
    test::TestWorld w;
    // Without gravity, the applied forces alone account for the velocity.
    PhysicsWorld::get().setGravity({0, 0, 0});
    Rigidbody* rb = box({0, 10, 0}, {1, 1, 1}, 2.0f);
    w.step();
    rb->addForce({4, 0, 0}, ForceMode::Impulse);
    // An impulse is divided by mass and shows at once: 4 / 2 = 2. VelocityChange ignores mass and
    // adds its 1 directly, giving 3.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    rb->addForce({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
    // Each mode starts from rest so that its share can be read alone. Force and Acceleration take
    // effect over the next step: 10 / 2 * 0.02 = 0.1 for the first and, with mass ignored, 10 *
    // 0.02 = 0.2 for the second.
    rb->setVelocity({});
    rb->addForce({10, 0, 0}, ForceMode::Force);  // 10 N for one step on 2 kg
    PhysicsWorld::get().simulate(0.02f);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 2.0f * 0.02f, 1e-4f);
    rb->setVelocity({});
    rb->addForce({10, 0, 0}, ForceMode::Acceleration);
    PhysicsWorld::get().simulate(0.02f);
    EXPECT_NEAR(rb->velocity().x, 10.0f * 0.02f, 1e-4f);
    // A push off the centre also turns it.
    rb->setVelocity({});
    // The arm is +X and the push +Z, so the turn is about Y. That spin also carries the pushed
    // point towards +Z, which makes it faster than the centre.
    rb->addForceAtPosition({0, 0, 1}, rb->worldCenterOfMass() + Vector3(1, 0, 0), ForceMode::Impulse);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.1f);
    Vector3 pv = rb->getPointVelocity(rb->worldCenterOfMass() + Vector3(1, 0, 0));
    EXPECT_GT(pv.z, rb->velocity().z);
}

TEST(PhysicsBody, CentreOfMassAndLimits) {
    test::TestWorld w;
    PhysicsWorld::get().setGravity({0, 0, 0});
    Rigidbody* rb = box({0, 5, 0}, {2, 1, 1}, 10.0f);
    w.step();
    EXPECT_NEAR(rb->worldCenterOfMass().y, 5.0f, 1e-4f);
    // The offset is local: 5 - 0.4 = 4.6. Only the balance point moves, and the transform must
    // stay at 5.
    rb->setCenterOfMass({0, -0.4f, 0});
    EXPECT_NEAR(rb->worldCenterOfMass().y, 4.6f, 1e-4f);
    EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-4f);
    rb->setMaxAngularVelocity(1.0f);
    rb->addTorque({0, 1000, 0}, ForceMode::Impulse);
    // The limit is checked after a step, once the large torque impulse has gone through the
    // solver.
    PhysicsWorld::get().simulate(0.02f);
    EXPECT_LE(rb->angularVelocity().magnitude(), 1.0f + 1e-4f);
    // Zero is a real limit that stops all turning, not a sign for unlimited.
    rb->setMaxAngularVelocity(0.0f);
    rb->addTorque({0, 1000, 0}, ForceMode::Impulse);
    PhysicsWorld::get().simulate(0.02f);
    EXPECT_EQ(rb->angularVelocity().magnitude(), 0.0f);
    rb->setConstraints(FreezePositionX);
    // The frozen axis drops its part of the change at once, while Y passes through. No step is
    // needed in between.
    rb->addForce({5, 5, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(rb->velocity().x, 0.0f);
    EXPECT_GT(rb->velocity().y, 4.0f);
}

TEST(PhysicsBody, TransformFollowsBodyAndBodyFollowsMovedTransform) {
    test::TestWorld w;
    ground();
    Rigidbody* rb = box({0, 0.5f, 0});
    w.stepSeconds(0.5);
    rb->setVelocity({1, 0, 0});
    rb->transform()->setPosition({20, 5, 0});  // a teleport by game code keeps the velocity
    // The body must report the new place before any step runs, so game code can read it back at
    // once.
    EXPECT_NEAR(rb->position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
    // The body then goes on from the new place: further along X with its kept velocity, and down
    // because nothing is below it at that height.
    w.step(3);
    EXPECT_GT(rb->transform()->position().x, 20.0f);
    EXPECT_LT(rb->transform()->position().y, 5.0f);
}

TEST(PhysicsBody, InterpolationShowsPoseBetweenSteps) {
    test::TestWorld w(0.01);  // two frames per physics step
    PhysicsWorld::get().setGravity({0, 0, 0});
    Rigidbody* rb = box({0, 0, 0});
    rb->setInterpolation(RigidbodyInterpolation::Interpolate);
    rb->setVelocity({1, 0, 0});
    w.step(4);
    float shown1 = rb->transform()->position().x;
    w.step();
    float shown2 = rb->transform()->position().x;
    // Without interpolation, a frame would show either no motion or a whole step of 0.02. The
    // blended pose has to move on each frame, by about 0.01.
    EXPECT_GT(shown2, shown1);
    EXPECT_LT(shown2 - shown1, 0.02f - 1e-4f);  // half a step of motion per frame
    // Interpolation shows a pose between known steps, so it may lag behind the body but not run
    // ahead of it.
    EXPECT_LE(shown2, rb->position().x + 1e-5f);
}

TEST(PhysicsBody, KinematicMoveCarriesWhatItPushes) {
    test::TestWorld w;
    PhysicsWorld::get().setGravity({0, 0, 0});
    Rigidbody* pusher = box({0, 0, 0});
    pusher->setIsKinematic(true);
    // The unit boxes start with a gap of 0.2, so the pusher travels a little before contact.
    // Despite its name, ball is a box too.
    Rigidbody* ball = box({1.2f, 0, 0});
    w.step();
    for (int i = 1; i <= 20; ++i) {
        // The target is absolute and is reached during the next step, which gives the pusher a
        // speed to pass on. Setting the transform instead would be a teleport.
        pusher->movePosition({0.05f * i, 0, 0});
        PhysicsWorld::get().simulate(0.02f);
    }
    EXPECT_NEAR(pusher->position().x, 1.0f, 1e-4f);
    // The pusher's front ends at 1.5, so the other box should be centred near 2.0. The lower bound
    // leaves room for slight overlap.
    EXPECT_GT(ball->position().x, 1.9f);
}

TEST(PhysicsBody, CompoundGathersChildCollidersAndRebuildsOnChanges) {
    test::TestWorld w;
    ground();
    Rigidbody* rb = box({0, 2, 0});
    GameObject* child = GameObject::create("Leg", rb->transform());
    // The leg is one unit high and centred 1 below the body, so its foot is 1.5 below the body's
    // centre. That is the resting height expected later.
    child->transform()->setLocalPosition({0, -1.0f, 0});
    auto* leg = child->addComponent<BoxCollider>();
    leg->setSize({0.5f, 1.0f, 0.5f});
    w.stepSeconds(2.0);
    EXPECT_EQ(leg->attachedRigidbody(), rb);
    EXPECT_NEAR(rb->transform()->position().y, 1.5f, 0.03f);  // stands on the leg
    // Switching the child off must take its shape out of the compound. The body then drops onto
    // its own box, and if it had fallen asleep the change has to wake it.
    child->setActive(false);
    w.stepSeconds(2.0);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
    EXPECT_EQ(leg->attachedRigidbody(), nullptr);
}

TEST(PhysicsBody, DeterministicForTheSameSteps) {
    auto run = [] {
        // Each run has its own world, which ends with the lambda. The results are therefore copied
        // out as plain floats, since the body pointers are not usable afterwards.
        test::TestWorld w;
        ground();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            // The small sideways offsets make the boxes hit one another off centre, so many
            // contacts have to be solved in the same order both times.
            bodies.push_back(box({0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)}));
            bodies.back()->addTorque({0.1f * i, 0, 0.2f}, ForceMode::Impulse);
        }
        auto v = vehicle({10, 1.2f, 0});
        // The driven and steered vehicle brings the wheel code into the comparison as well.
        for (auto* wh : v.wheels) wh->motorTorque = 3000.0f;
        v.wheels[0]->steerAngle = v.wheels[1]->steerAngle = 10.0f;
        w.stepSeconds(3.0);
        std::vector<float> out;
        for (auto* b : bodies) {
            Vector3 p = b->transform()->position();
            Quaternion q = b->transform()->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        Vector3 p = v.body->position();
        out.insert(out.end(), {p.x, p.y, p.z});
        return out;
    };
    std::vector<float> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // The comparison is exact on purpose. A tolerance would hide a changed order of bodies or
    // contacts until it grew large.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

TEST(PhysicsBody, TimeScaleZeroMakesNoSteps) {
    test::TestWorld w;
    Rigidbody* rb = box({0, 10, 0});
    w.step();
    int steps = PhysicsWorld::get().stepCount();
    // The time scale is global, so it is put back to 1 before the second half, which shows that
    // stepping resumes.
    Time::setTimeScale(0.0f);
    w.step(10);
    EXPECT_EQ(PhysicsWorld::get().stepCount(), steps);
    Time::setTimeScale(1.0f);
    w.step(10);
    EXPECT_GT(PhysicsWorld::get().stepCount(), steps);
    EXPECT_LT(rb->position().y, 10.0f);
}

// Objects not yet built when the origin moves (a ground tile's collider enabled, a body added in the
// same frame) are built from their transforms, which the game has already moved: the shift must not
// move them a second time, or the ground ends up a whole offset away from its tile for good.
TEST(PhysicsBody, OriginShiftInTheFrameObjectsAreAddedMovesThemOnce) {
    test::TestWorld w;
    ground({2000, 1, 2000});
    // These frames let the ground be built before the shift, while the tile and the box below are
    // still new when it happens.
    w.step(2);
    GameObject* tile = GameObject::create("Tile");
    tile->transform()->setPosition({300, 9.5f, 0});
    tile->addComponent<BoxCollider>()->setSize({20, 1, 20});  // its top 10 m above the ground's
    Rigidbody* rb = box({-300, 5, 0});
    // Expected places after one move are 300 - 250 = 50 for the tile and -300 - 250 = -550 for the
    // body.
    const Vector3 offset{-250, 0, 0};
    for (GameObject* g : {GameObject::find("Ground"), tile, rb->gameObject()})
        g->transform()->setPosition(g->transform()->position() + offset);
    PhysicsWorld::get().shiftOrigin(offset);

    RaycastHit hit;
    // The tile's centre is at 9.5 and it is 1 high, so a ray from above meets its top at 10. If
    // the collider were misplaced, the ray would reach the ground instead.
    ASSERT_TRUE(PhysicsWorld::get().raycast({50, 100, 0}, Vector3::down(), hit, 200.0f));
    EXPECT_EQ(hit.collider->gameObject(), tile) << "the new collider stands where its object is";
    EXPECT_NEAR(hit.point.y, 10.0f, 1e-3f);
    // A tile moved twice would be at 300 - 500 = -200. The ray ends at y = 1, above the ground, so
    // a hit could only come from such a tile.
    EXPECT_FALSE(PhysicsWorld::get().raycast({-200, 100, 0}, Vector3::down(), hit, 99.0f)) << "not an offset further";
    EXPECT_NEAR(rb->position().x, -550.0f, 1e-3f) << "the new body too";
    // Further steps must not apply the shift late. The body falls meanwhile, so only X is
    // compared.
    w.step(2);
    EXPECT_NEAR(rb->transform()->position().x, -550.0f, 1e-3f);
}

TEST(PhysicsBody, OriginShiftKeepsVelocityAndDoesNotDoubleMove) {
    test::TestWorld w;
    ground({2000, 1, 2000});
    Rigidbody* rb = box({0, 0.5f, 0});
    w.stepSeconds(0.5);
    rb->setVelocity({3, 0, 0});
    Vector3 before = rb->position();
    Vector3 offset{-100, 0, 0};
    // Here the physics world shifts before the transforms are moved, the reverse of the test
    // above. Either order must move the body once.
    PhysicsWorld::get().shiftOrigin(offset);
    // The game moves every root transform itself.
    GameObject::find("Ground")->transform()->setPosition(GameObject::find("Ground")->transform()->position() + offset);
    rb->transform()->setPosition(rb->transform()->position() + offset);
    // A double move would give before.x - 200.
    EXPECT_NEAR(rb->position().x, before.x - 100.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f);
    w.step(3);
    // Staying at 0.5 shows that the ground's collider is still under the box after the shift.
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
    EXPECT_GT(rb->transform()->position().x, before.x - 100.0f);
    // Three steps at 3 units a second cover far less than one unit, so a larger change would come
    // from the shift.
    EXPECT_LT(rb->transform()->position().x, before.x - 99.0f);
}
