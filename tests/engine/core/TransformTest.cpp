/*
 * Checks how transforms combine poses down a parent chain and how reparenting, sibling order and
 * rotation calls change them. Objects are built in a TestWorld and read back at once, without
 * stepping a frame, so world poses must be right as soon as a setter returns. The expected numbers
 * follow from a left-handed frame with Y up and Z forward, where a yaw of +90 turns +Z to +X.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Compares by axis with a tolerance, because poses that pass through quaternions pick up rounding
// errors.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, HierarchyComposesPoseAndScale) {
    test::TestWorld w;
    GameObject* p = w.create("P");
    GameObject* c = GameObject::create("C", p->transform());
    Transform* pt = p->transform();
    Transform* ct = c->transform();
    pt->setPosition({10, 0, 0});
    pt->setRotation(Quaternion::euler(0, 90, 0));
    pt->setLocalScale({2, 2, 2});
    ct->setLocalPosition({0, 0, 1});
    // Yaw +90 turns forward (+Z) to +X; scale 2 doubles the offset.
    expectNear(ct->position(), {12, 0, 0});
    expectNear(ct->forward(), {1, 0, 0});
    expectNear(ct->lossyScale(), {2, 2, 2});
    // The inverse undoes position, rotation and scale in turn: (12, 0, 0) less (10, 0, 0) is (2,
    // 0, 0), turned back to (0, 0, 2), halved to (0, 0, 1).
    expectNear(pt->inverseTransformPoint(ct->position()), {0, 0, 1});
    // A direction is only rotated and keeps its length, while a vector is scaled as well and comes
    // out twice as long.
    expectNear(pt->transformDirection({0, 0, 1}), {1, 0, 0});
    expectNear(pt->transformVector({0, 0, 1}), {2, 0, 0});
    expectNear(pt->inverseTransformDirection({1, 0, 0}), {0, 0, 1});
    expectNear(pt->inverseTransformVector({2, 0, 0}), {0, 0, 1});

    // Moving the parent moves the cached child.
    pt->setPosition({0, 5, 0});
    // The checks above have already read the child's pose, so a stale cached value would show
    // here.
    expectNear(ct->position(), {2, 5, 0});
}

TEST(TransformTest, SetParentKeepsOrDropsWorldPose) {
    test::TestWorld w;
    GameObject* a = w.create("A");
    GameObject* b = w.create("B");
    a->transform()->setPositionAndRotation({1, 2, 3}, Quaternion::euler(0, 45, 0));
    b->transform()->setPosition({5, 0, 0});
    // With true the world position stays and the local one is worked out again; with false, as for
    // C below, it is the other way round.
    b->transform()->setParent(a->transform(), true);
    expectNear(b->transform()->position(), {5, 0, 0});
    EXPECT_TRUE(b->transform()->isChildOf(a->transform()));
    GameObject* c = w.create("C");
    c->transform()->setLocalPosition({0, 1, 0});
    c->transform()->setParent(a->transform(), false);
    expectNear(c->transform()->localPosition(), {0, 1, 0});
    // Yaw leaves the Y offset alone, so (1, 2, 3) plus (0, 1, 0) gives (1, 3, 3).
    expectNear(c->transform()->position(), {1, 3, 3});
    // Back to the root keeps the world pose.
    c->transform()->setParent(nullptr);
    expectNear(c->transform()->position(), {1, 3, 3});
    // A and C are roots now, and B sits under A.
    EXPECT_EQ(w.scene().rootCount(), 2);
    // A parent cannot go under its own child.
    a->transform()->setParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST(TransformTest, SiblingOrderAndFind) {
    test::TestWorld w;
    GameObject* root = w.create("R");
    auto* x = GameObject::create("X", root->transform())->transform();
    auto* y = GameObject::create("Y", root->transform())->transform();
    auto* z = GameObject::create("Z", root->transform())->transform();
    EXPECT_EQ(z->siblingIndex(), 2);
    z->setAsFirstSibling();
    EXPECT_EQ(root->transform()->getChild(0), z);
    // The order is now Z, X, Y; moving Y to 0 next makes it Y, Z, X.
    EXPECT_EQ(x->siblingIndex(), 1);
    y->setSiblingIndex(0);
    EXPECT_EQ(root->transform()->getChild(0), y);
    EXPECT_EQ(root->transform()->getChild(5), nullptr);
    GameObject::create("Deep", x);
    EXPECT_EQ(root->transform()->find("X/Deep")->name(), "Deep");
    EXPECT_EQ(root->transform()->find("X/Nope"), nullptr);
}

TEST(TransformTest, RotateLookAtAndRotateAround) {
    test::TestWorld w;
    Transform* t = w.create()->transform();
    t->rotate(Vector3(90, 0, 0));
    expectNear(t->forward(), {0, -1, 0});  // +90 about X pitches forward down
    t->setRotation(Quaternion::identity());
    t->setPosition({0, 0, 0});
    t->lookAt(Vector3(0, 0, -10));
    expectNear(t->forward(), {0, 0, -1});
    expectNear(t->up(), {0, 1, 0});
    t->setPositionAndRotation({1, 0, 0}, Quaternion::identity());
    // Both position and facing turn: +X goes to -Z, and forward goes from +Z to +X.
    t->rotateAround(Vector3::zero(), Vector3::up(), 90);
    expectNear(t->position(), {0, 0, -1});
    expectNear(t->forward(), {1, 0, 0});
    t->setLocalEulerAngles({0, 30, 0});
    EXPECT_NEAR(t->localEulerAngles().y, 30.0f, 1e-3f);
}

TEST(TransformTest, ChangeVersionGrowsForDescendants) {
    test::TestWorld w;
    GameObject* p = w.create("P");
    GameObject* c = GameObject::create("C", p->transform());
    uint64_t v0 = c->transform()->changeVersion();
    // Reading brings the child's cached pose up to date, so the parent's move must mark it changed
    // again.
    c->transform()->position();
    p->transform()->setPosition({1, 0, 0});
    uint64_t v1 = c->transform()->changeVersion();
    EXPECT_GT(v1, v0);
    c->transform()->position();  // read: clean again
    p->transform()->setPosition({2, 0, 0});
    EXPECT_GT(c->transform()->changeVersion(), v1);
    EXPECT_FLOAT_EQ(c->transform()->position().x, 2.0f);
}
