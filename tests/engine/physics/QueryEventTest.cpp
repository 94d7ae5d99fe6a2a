/*
 * Checks the two ways code learns about colliders: callbacks when they touch or part, and queries
 * such as rays, casts and overlaps. The event tests bring boxes into triggers and count what a
 * TriggerLog receives. The query tests mostly ask without stepping first, because a query has to
 * see colliders as they are at the moment of the call. Expected distances follow from the box
 * sizes, which are full edge lengths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {
// Counts the callbacks its object receives; with destroyOtherOnEnter set it also destroys the
// other object from inside the callback, while the events are still being sent.
struct TriggerLog : Cloneable<TriggerLog> {
    int enters = 0, stays = 0, exits = 0, collisionEnters = 0;
    Vector3 lastNormal;
    bool destroyOtherOnEnter = false;
    void onTriggerEnter(Collider* other) override {
        ++enters;
        if (destroyOtherOnEnter) destroyImmediate(other->gameObject());
    }
    void onTriggerStay(Collider*) override { ++stays; }
    void onTriggerExit(Collider*) override { ++exits; }
    void onCollisionEnter(const Collision& c) override {
        ++collisionEnters;
        if (!c.contacts.empty()) lastNormal = c.contacts[0].normal;
        if (destroyOtherOnEnter) destroyImmediate(c.collider->gameObject());
    }
};

GameObject* trigger(Vector3 pos, Vector3 size) {
    GameObject* g = GameObject::create("Trigger");
    g->transform()->setPosition(pos);
    auto* b = g->addComponent<BoxCollider>();
    b->setSize(size);
    b->setIsTrigger(true);
    return g;
}
}  // namespace

TEST(PhysicsEvents, TriggerReportsEnterAndExitOnceForABodyPassingThrough) {
    test::TestWorld w;
    PhysicsWorld::get().setGravity({0, 0, 0});
    auto* log = trigger({0, 0, 0}, {2, 2, 2})->addComponent<TriggerLog>();
    // The body touches the trigger from x = -1.25 to 1.25 (half sizes 1 and 0.25). At 5 m/s that
    // lasts from 0.75 s to 1.25 s, well inside the 2.5 s run and long enough for many stays.
    Rigidbody* rb = box({-5, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* bodyLog = rb->gameObject()->addComponent<TriggerLog>();
    rb->setVelocity({5, 0, 0});
    w.stepSeconds(2.5);
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->exits, 1);
    EXPECT_GT(log->stays, 5);
    EXPECT_EQ(bodyLog->enters, 1);
    EXPECT_EQ(bodyLog->exits, 1);
}

// A pair that ends hands its bookkeeping to the next that begins: a body passing a row of triggers,
// each touched while the one before lets go, gets every enter and exit once, from the right trigger,
// and a trigger touched again later begins afresh.
TEST(PhysicsEvents, PairsEndingAndBeginningInARowEachReportOnce) {
    test::TestWorld w;
    PhysicsWorld::get().setGravity({0, 0, 0});
    std::vector<TriggerLog*> logs;
    // The triggers are 2 wide with centres 3 apart, the last at x = 15. From -4 at 6 m/s the body
    // is near x = 20 after 4 s, clear of the last one, whose contact ends at 16.25.
    for (int i = 0; i < 6; ++i) logs.push_back(trigger({3.0f * static_cast<float>(i), 0, 0}, {2, 2, 2})->addComponent<TriggerLog>());
    Rigidbody* rb = box({-4, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* bodyLog = rb->gameObject()->addComponent<TriggerLog>();
    rb->setVelocity({6, 0, 0});
    w.stepSeconds(4.0);
    for (size_t i = 0; i < logs.size(); ++i) {
        EXPECT_EQ(logs[i]->enters, 1) << i;
        EXPECT_EQ(logs[i]->exits, 1) << i;
        EXPECT_GT(logs[i]->stays, 2) << i;
    }
    EXPECT_EQ(bodyLog->enters, 6);
    EXPECT_EQ(bodyLog->exits, 6);
    rb->setVelocity({-6, 0, 0});
    // Going back for 1.5 s ends near x = 11: the body has crossed the last trigger but is still
    // inside trigger 4, which it leaves only at 10.75. That is why no second exit is checked for
    // trigger 4.
    w.stepSeconds(1.5);
    EXPECT_EQ(logs.back()->enters, 2);
    EXPECT_EQ(logs.back()->exits, 2);
    EXPECT_EQ(logs[4]->enters, 2) << "reached the one before";
}

TEST(PhysicsEvents, DisabledOrDestroyedColliderSendsItsExits) {
    test::TestWorld w;
    PhysicsWorld::get().setGravity({0, 0, 0});
    GameObject* t = trigger({0, 0, 0}, {2, 2, 2});
    auto* log = t->addComponent<TriggerLog>();
    Rigidbody* rb = box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    w.step(3);
    ASSERT_EQ(log->enters, 1);
    // Disabling sends the exit at once, with no step between; enabling again starts a new pair, so
    // the next steps bring a second enter.
    rb->gameObject()->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(log->exits, 1);
    rb->gameObject()->getComponent<BoxCollider>()->setEnabled(true);
    w.step(3);
    EXPECT_EQ(log->enters, 2);
    // Here the exit is expected only after a step, unlike with the disabled collider; the three
    // steps after that show it is not sent twice.
    destroy(rb->gameObject());
    w.step();
    EXPECT_EQ(log->exits, 2);
    w.step(3);
    EXPECT_EQ(log->exits, 2);
}

TEST(PhysicsEvents, CalleeMayDestroyObjectsInCallbacks) {
    test::TestWorld w;
    ground();
    GameObject* t = trigger({0, 0, 0}, {4, 4, 4});
    t->addComponent<TriggerLog>()->destroyOtherOnEnter = true;
    std::vector<Ref<Rigidbody>> bodies;
    // Spaced 0.6 apart with a width of 0.5, the boxes do not touch one another, yet all four start
    // inside the trigger, so several destroys can fall into one round of events.
    for (int i = 0; i < 4; ++i) bodies.emplace_back(box({0.6f * i - 1.0f, 1.0f, 0}, {0.5f, 0.5f, 0.5f}));
    // At x = 5 it stays clear of the trigger, which ends at x = 2, and falls 2.5 m to the ground
    // in about 0.7 s. A single enter shows that events still arrive after the destroys and that a
    // resting contact is not reported as new.
    Rigidbody* faller = box({5, 3, 0});
    auto* fl = faller->gameObject()->addComponent<TriggerLog>();
    fl->destroyOtherOnEnter = false;
    w.step(5);
    for (auto& b : bodies) EXPECT_FALSE(b.alive());
    w.stepSeconds(1.0);
    EXPECT_EQ(fl->collisionEnters, 1);
    EXPECT_NEAR(fl->lastNormal.y, 1.0f, 0.05f);  // from the ground towards the box
}

TEST(PhysicsQueries, RaycastHonoursMasksTriggersAndLayerChanges) {
    test::TestWorld w;
    auto& pw = PhysicsWorld::get();
    ground();
    GameObject* t = trigger({0, 2, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(pw.raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f, PhysicsWorld::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject(), t);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(pw.raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f, PhysicsWorld::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // The world-wide flag decides for calls that name no trigger interaction. It has to go back to
    // true, as raycastAll below names none and must find the trigger too.
    pw.queriesHitTriggers = false;
    ASSERT_TRUE(pw.raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    pw.queriesHitTriggers = true;
    auto all = pw.raycastAll({0, 10, 0}, {0, -1, 0}, 100.0f, PhysicsWorld::AllLayers);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_LT(all[0].distance, all[1].distance);
    // Layer change seen by the next query.
    int temp = LayerMask::nameToLayer("Temp");
    // No step follows, so the queries have to test the mask against the new layer and not one
    // remembered from an earlier step.
    t->setLayer(temp);
    int32_t notTemp = ~LayerMask::getMask({"Temp"});
    ASSERT_TRUE(pw.raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f, notTemp));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    EXPECT_TRUE(pw.checkSphere({0, 2, 0}, 0.01f, LayerMask::getMask({"Temp"}), QueryTriggerInteraction::Collide));
    EXPECT_FALSE(pw.checkSphere({0, 2, 0}, 0.01f, LayerMask::getMask({"Temp"}), QueryTriggerInteraction::Ignore));
    EXPECT_FALSE(pw.raycast({0, 10, 0}, {0, -1, 0}, hit, 5.0f, PhysicsWorld::AllLayers));
}

TEST(PhysicsQueries, SameFrameCreationAndMovesAreSeen) {
    test::TestWorld w;
    auto& pw = PhysicsWorld::get();
    w.step();
    GameObject* g = GameObject::create("Wall");
    g->addComponent<BoxCollider>();
    g->transform()->setPosition({0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(pw.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Again no step before the query: the near face moves from 4.5 to 7.5, and a query working
    // from old positions would still answer 4.5.
    g->transform()->setPosition({0, 0, 8});
    ASSERT_TRUE(pw.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    Rigidbody* rb = box({3, 0, 0});
    ASSERT_TRUE(pw.raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(pw.overlapSphere({0, 0, 8}, 1.0f).size(), 1u);
    Collider* buf[4];
    EXPECT_EQ(pw.overlapBoxNonAlloc({3, 0, 0}, {0.2f, 0.2f, 0.2f}, buf, 4), 1);
    EXPECT_EQ(buf[0]->attachedRigidbody(), rb);
}

TEST(PhysicsQueries, ShapeCastsAndSweepsStartingInside) {
    test::TestWorld w;
    auto& pw = PhysicsWorld::get();
    ground();
    GameObject* wall = GameObject::create("Wall");
    wall->transform()->setPosition({0, 1, 10});
    wall->addComponent<BoxCollider>()->setSize({4, 2, 1});
    RaycastHit hit;
    // The sphere's centre travels to z = 9, the near face at 9.5 less the radius. As ~ binds
    // before |, the mask drops Default's bit and then sets bit 0 again.
    ASSERT_TRUE(pw.sphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 50.0f, ~LayerMask::getMask({"Default"}) | 1));
    EXPECT_NEAR(hit.distance, 9.0f, 0.05f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
    // Starting inside the ground: distance 0, origin as point, -direction as normal.
    ASSERT_TRUE(pw.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 50.0f));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 0));
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    RaycastHit buf[8];
    int n = pw.sphereCastNonAlloc({0, 0, 0}, 0.5f, {0, 0, 1}, buf, 8, 50.0f);
    // Two hits: the ground, overlapped at the start, and the wall, which the sphere meets after 9
    // units because it reaches up to y = 0.5. The ground counts once although the sphere slides
    // along it.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(buf[0].distance, 0.0f);
    EXPECT_GT(buf[1].distance, 8.0f);
    ASSERT_TRUE(pw.boxCast({0, 1, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, hit, Quaternion::identity(), 50.0f,
                           ~LayerMask::getMask({"Default"}) | 1));
    EXPECT_TRUE(pw.checkBox({0, 1, 10}, {0.1f, 0.1f, 0.1f}));
    EXPECT_FALSE(pw.checkBox({0, 5, 10}, {0.1f, 0.1f, 0.1f}));
    // A body's sweep skips its own colliders.
    Rigidbody* rb = box({0, 1, 5});
    rb->setIsKinematic(true);
    ASSERT_TRUE(rb->sweepTest({0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject(), wall);
    EXPECT_NEAR(hit.distance, 4.0f, 0.05f);
}

// The camera's filtered casts: given bodies only (cut to their bounds, distances still from the
// origin), height fields skipped, or height fields only.
TEST(PhysicsQueries, FilteredCastsHitOnlyWhatTheyAreFor) {
    test::TestWorld w;
    auto& pw = PhysicsWorld::get();
    GameObject* field = GameObject::create("Field");
    field->transform()->setPosition({-50, 0, -50});
    // Nine zero heights make a flat 100 x 100 field at y = 0, centred on the origin by the offset
    // above.
    field->addComponent<HeightfieldCollider>()->setHeights(3, 100, 100, std::make_shared<std::vector<float>>(9, 0.0f));
    GameObject* wall = GameObject::create("Wall");
    wall->transform()->setPosition({0, 1, 10});
    wall->addComponent<BoxCollider>()->setSize({4, 2, 1});
    Rigidbody* mine = box({0, 1, 30});
    mine->setIsKinematic(true);
    Rigidbody* other = box({0, 1, 20});
    other->setIsKinematic(true);
    RaycastHit buf[8];
    const Rigidbody* only[] = {mine};
    PhysicsWorld::CastFilter own;
    // The filter takes the array as a pointer and a count, so the array has to outlive the casts
    // that use it.
    own.onlyBodies = only;
    own.onlyBodyCount = 1;
    // From far away: the wall and the other box are passed through; the distance counts from the origin.
    int n = pw.sphereCastNonAlloc({0, 1, -900}, 0.5f, {0, 0, 1}, buf, 8, 999.0f, PhysicsWorld::AllLayers,
                                  QueryTriggerInteraction::Ignore, own);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(buf[0].rigidbody, mine);
    EXPECT_NEAR(buf[0].distance, 929.0f, 0.05f);  // its near face at z = 29.5, less the radius
    // A path that never comes near it hits nothing.
    EXPECT_EQ(pw.sphereCastNonAlloc({0, 40, -900}, 0.5f, {0, 0, 1}, buf, 8, 999.0f, PhysicsWorld::AllLayers,
                                    QueryTriggerInteraction::Ignore, own),
              0);
    // Starting inside it still counts at distance 0.
    n = pw.sphereCastNonAlloc({0, 1, 30}, 0.5f, {0, 0, 1}, buf, 8, 10.0f, PhysicsWorld::AllLayers,
                              QueryTriggerInteraction::Ignore, own);
    ASSERT_GE(n, 1);
    EXPECT_EQ(buf[0].distance, 0.0f);

    // Down onto the field past the wall's top: without height fields nothing, with them only the field.
    PhysicsWorld::CastFilter solid;
    solid.skipHeightfields = true;
    // Only the field lies under (5, 5, 0), since the wall spans x from -2 to 2; the next cast
    // starts above the wall and must still find it.
    EXPECT_EQ(pw.sphereCastNonAlloc({5, 5, 0}, 0.5f, {0, -1, 0}, buf, 8, 20.0f, PhysicsWorld::AllLayers,
                                    QueryTriggerInteraction::Ignore, solid),
              0);
    EXPECT_EQ(pw.sphereCastNonAlloc({0, 5, 10}, 0.5f, {0, -1, 0}, buf, 8, 20.0f, PhysicsWorld::AllLayers,
                                    QueryTriggerInteraction::Ignore, solid),
              1);
    // This local hides the helper ground() for the rest of the test.
    PhysicsWorld::CastFilter ground;
    ground.onlyHeightfields = true;
    RaycastHit hit;
    ASSERT_TRUE(pw.raycast({0, 5, 10}, {0, -1, 0}, hit, 20.0f, PhysicsWorld::AllLayers, QueryTriggerInteraction::Ignore,
                           ground));
    EXPECT_EQ(hit.collider->gameObject(), field);
    EXPECT_NEAR(hit.distance, 5.0f, 0.01f);
}

TEST(PhysicsQueries, LayerMatrixStopsCollisions) {
    test::TestWorld w;
    auto& pw = PhysicsWorld::get();
    int a = LayerMask::nameToLayer("Wheel"), b = LayerMask::nameToLayer("Entity");
    pw.ignoreLayerCollision(a, b);
    // Asked with the layers swapped: the setting holds for the pair, either way round.
    EXPECT_TRUE(pw.getIgnoreLayerCollision(b, a));
    GameObject* g = ground();
    g->setLayer(a);
    Rigidbody* rb = box({0, 2, 0});
    rb->gameObject()->setLayer(b);
    w.stepSeconds(1.0);
    EXPECT_LT(rb->position().y, -1.0f);  // fell through
    pw.ignoreLayerCollision(a, b, false);
    rb->setPosition({0, 2, 0});
    // Clears the speed gained in the fall, so the box drops anew from rest instead of striking the
    // ground at some 10 m/s.
    rb->setVelocity({});
    w.stepSeconds(1.5);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
}

TEST(PhysicsQueries, HeightfieldAndMeshGround) {
    test::TestWorld w;
    auto& pw = PhysicsWorld::get();
    GameObject* tile = GameObject::create("Tile");
    tile->transform()->setPosition({-50, 0, -50});
    auto* hf = tile->addComponent<HeightfieldCollider>();
    auto heights = std::make_shared<std::vector<float>>(65 * 65);
    for (int z = 0; z < 65; ++z)
        for (int x = 0; x < 65; ++x) (*heights)[z * 65 + x] = 0.1f * x;  // a plane rising towards +X
    // 65 samples leave 64 gaps over 100, so 1.5625 each. The tile starts at x = -50, so the
    // world's x = 0 lies 50 in, at 50 / 1.5625 = 32 samples, where the height is 3.2.
    hf->setHeights(65, 100.0f, 100.0f, heights);
    RaycastHit hit;
    ASSERT_TRUE(pw.raycast({0, 50, 0}, {0, -1, 0}, hit));
    float expected = 0.1f * 32.0f;  // x = 0 is sample 32
    EXPECT_NEAR(hit.point.y, expected, 1e-3f);
    EXPECT_NEAR(hf->sampleHeight(50.0f, 50.0f), expected, 1e-4f);
    // The heights are edited in place through the shared pointer, so the collider has to be told
    // by heightsChanged before rays and bounds are checked.
    for (auto& h : *heights) h += 1.0f;
    hf->heightsChanged();
    ASSERT_TRUE(pw.raycast({0, 50, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, expected + 1.0f, 1e-3f);
    EXPECT_NEAR(hf->bounds().min().y, 1.0f, 1e-3f);
    // A bad grid is refused with a log line and leaves no ground.
    hf->setHeights(65, 100.0f, 100.0f, std::make_shared<std::vector<float>>(10));
    EXPECT_TRUE(w.logContains("do not fill"));
    EXPECT_FALSE(pw.raycast({0, 50, 0}, {0, -1, 0}, hit));
}
