#include <gtest/gtest.h>

#include "core/runtime/TimeSlicedUpdater.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "environment/DistanceActivator.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

struct ActivatorWorld {
    ActivatorWorld() {
        // A stopwatch that stands still: every registered client gets its turn each frame.
        TimeSlicedUpdater::setStopwatch([] { return 0.0; });
        updater = w.create("Updater")->addComponent<TimeSlicedUpdater>();
    }
    ~ActivatorWorld() { TimeSlicedUpdater::setStopwatch(nullptr); }

    engine::Camera* camera(Vector3 at) {
        GameObject* c = w.create("Camera");
        c->setTag("MainCamera");
        c->transform()->setPosition(at);
        return c->addComponent<engine::Camera>();
    }
    // An activator at the point over `count` objects that start active or not, with an empty entry
    // in the middle of its list.
    DistanceActivator* activator(Vector3 at, bool objectsActive, std::vector<GameObject*>& objects, int count = 2) {
        GameObject* g = w.create("Place");
        g->transform()->setPosition(at);
        auto* a = g->addComponent<DistanceActivator>();
        for (int i = 0; i < count; ++i) {
            GameObject* o = w.create("Detail");
            o->setActive(objectsActive);
            objects.push_back(o);
            a->os.emplace_back(o);
            if (i == 0) a->os.emplace_back(nullptr);
        }
        return a;
    }
    static bool all(const std::vector<GameObject*>& objects, bool active) {
        for (GameObject* o : objects)
            if (o->activeSelf() != active) return false;
        return true;
    }

    test::TestWorld w;
    TimeSlicedUpdater* updater = nullptr;
};

}  // namespace

// Near is closer than maxDistance: 99.9 shows on the first turn, exactly 100 hides.
TEST(DistanceActivator, TheFirstTurnAppliesTheStateOnEitherSideOfTheLimit) {
    ActivatorWorld t;
    t.camera({0, 0, 0});
    std::vector<GameObject*> nearObjects, farObjects;
    DistanceActivator* nearOne = t.activator({99.9f, 0, 0}, false, nearObjects);
    DistanceActivator* farOne = t.activator({0, 0, 100.0f}, true, farObjects);
    t.w.step(2);
    EXPECT_TRUE(nearOne->isRegistered());
    EXPECT_TRUE(ActivatorWorld::all(nearObjects, true));
    EXPECT_TRUE(ActivatorWorld::all(farObjects, false));
    EXPECT_TRUE(nearOne->isNear());
    EXPECT_FALSE(farOne->isNear());
}

// Objects are switched only when near changes, so something else may switch them meanwhile.
TEST(DistanceActivator, ObjectsAreSwitchedOnlyWhenTheCameraCrossesTheLimit) {
    ActivatorWorld t;
    engine::Camera* cam = t.camera({0, 0, 0});
    std::vector<GameObject*> objects;
    DistanceActivator* a = t.activator({50, 0, 0}, false, objects);
    a->maxDistance = 60.0f;
    t.w.step(2);
    ASSERT_TRUE(ActivatorWorld::all(objects, true));
    objects[0]->setActive(false);
    t.w.step(3);
    EXPECT_FALSE(objects[0]->activeSelf()) << "no change of distance side: left alone";

    cam->transform()->setPosition({-20, 0, 0});  // 70 away
    t.w.step();
    EXPECT_TRUE(ActivatorWorld::all(objects, false));
    cam->transform()->setPosition({0, 0, 0});
    t.w.step();
    EXPECT_TRUE(ActivatorWorld::all(objects, true));

    // Disabled, it is out of the round robin and does nothing; enabled again, it catches up.
    a->setEnabled(false);
    EXPECT_FALSE(a->isRegistered());
    cam->transform()->setPosition({-20, 0, 0});
    t.w.step(3);
    EXPECT_TRUE(ActivatorWorld::all(objects, true));
    a->setEnabled(true);
    t.w.step();
    EXPECT_TRUE(ActivatorWorld::all(objects, false));

    // A destroyed entry is skipped.
    engine::destroyImmediate(objects[1]);
    cam->transform()->setPosition({0, 0, 0});
    t.w.step();
    EXPECT_TRUE(objects[0]->activeSelf());
}

// Without a main camera nothing counts as near, and objects that start hidden stay so.
TEST(DistanceActivator, WithoutACameraNothingIsShown) {
    ActivatorWorld t;
    std::vector<GameObject*> hidden, shown;
    t.activator({1, 0, 0}, false, hidden);
    t.activator({1, 0, 0}, true, shown);
    t.w.step(3);
    EXPECT_TRUE(ActivatorWorld::all(hidden, false));
    EXPECT_TRUE(ActivatorWorld::all(shown, true)) << "the first state without a camera is already far";
    t.camera({0, 0, 0});
    t.w.step();
    EXPECT_TRUE(ActivatorWorld::all(hidden, true));
}
