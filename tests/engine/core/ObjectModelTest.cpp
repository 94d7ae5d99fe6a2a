/*
 * Checks object identity and structure: weak references, copying of object trees, component
 * queries, single instances, events and layers. Objects are built in a test world, and destruction
 * shows up only after a step, when references to the dead object read as null. Copying is tested
 * with a component whose references point both inside and outside its tree, because the two kinds
 * must be treated differently. The event test needs no world.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class Wheel : public Cloneable<Wheel> {
public:
    float radius = 0.5f;
};

class Vehicle : public Cloneable<Vehicle> {
public:
    Ref<Wheel> frontWheel;                 // inside the tree: must follow the copy
    std::vector<Ref<Transform>> anchors;   // inside the tree, in a container
    Ref<GameObject> world;                 // outside the tree: must keep its target
    Ref<Vehicle> self;
    int awakeCount = 0;
    // Stored during awake, so a test can tell whether a copy was placed before it woke or moved
    // afterwards.
    Vector3 positionAtAwake;
    void awake() override {
        ++awakeCount;
        positionAtAwake = transform()->position();
    }
};

// The static instance is set in awake and cleared in onDestroy, so it follows the component's life
// and must be null again before the next test that uses it.
class Manager : public Cloneable<Manager>, public SingleInstance<Manager> {
public:
    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
};

}  // namespace

TEST(RefTest, NullOnceDestroyedAndLivenessFromOtherThreads) {
    test::TestWorld w;
    GameObject* g = w.create("G");
    auto* wheel = g->addComponent<Wheel>();
    Ref<GameObject> rg(g);
    Ref<Wheel> rw(wheel);
    Ref<Component> upcast = rw;
    EXPECT_EQ(rg.get(), g);
    EXPECT_TRUE(upcast == rw.get());
    EXPECT_EQ(upcast.as<Wheel>().get(), wheel);

    std::atomic<bool> sawDead{false};
    // Polls from another thread and uses only alive(), which makes no use of the object itself.
    // The lambda holds rw by reference, so the thread must be joined before rw leaves scope.
    std::thread watcher([&] {
        while (rw.alive()) std::this_thread::yield();
        sawDead = true;
    });
    destroy(g);
    EXPECT_TRUE(rg);
    w.step();
    // Returns only after the watcher has seen rw die, so it must follow the step that carries out
    // the deferred destroy.
    watcher.join();
    EXPECT_TRUE(sawDead);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rw);
    EXPECT_EQ(rw.get(), nullptr);
    EXPECT_TRUE(rg == nullptr);
    EXPECT_TRUE(rg == Ref<GameObject>()) << "a destroyed ref equals null";
}

TEST(RefTest, DestroyingAComponentLeavesTheObject) {
    test::TestWorld w;
    GameObject* g = w.create("G");
    Ref<Wheel> rw(g->addComponent<Wheel>());
    destroy(rw.get());
    w.step();
    EXPECT_FALSE(rw);
    EXPECT_EQ(g->getComponent<Wheel>(), nullptr);
    EXPECT_EQ(g->components().size(), 1u);  // the transform stays
    // The transform is a fixed part of its object, so this request is refused with a log message.
    destroy(g->transform());
    w.step();
    EXPECT_TRUE(w.logContains("A Transform cannot be destroyed"));
}

TEST(InstantiateTest, CopiesTreeAndRemapsRefsInside) {
    test::TestWorld w;
    GameObject* worldObj = w.create("World");
    GameObject* tpl = GameObject::createTemplate("Truck");
    auto* v = tpl->addComponent<Vehicle>();
    // Created in the ordinary way, but becomes part of the template through its parent.
    GameObject* axle = GameObject::create("Axle", tpl->transform());
    axle->transform()->setLocalPosition({0, 0, 2});
    auto* wheel = axle->addComponent<Wheel>();
    // Differs from the default of 0.5, so finding 0.7 in a copy proves that the value was carried
    // over.
    wheel->radius = 0.7f;
    GameObject* hitch = GameObject::create("Hitch", tpl->transform());
    v->frontWheel = wheel;
    // Hitch comes first although Axle was created first, so the copy must keep the vector's own
    // order and not the order of the children.
    v->anchors = {hitch->transform(), axle->transform()};
    v->world = worldObj;
    v->self = v;
    tpl->setLayer(LayerMask::nameToLayer("Extern"));
    tpl->setTag("Player");

    w.step();
    EXPECT_EQ(v->awakeCount, 0) << "a template never wakes";
    EXPECT_TRUE(tpl->isTemplate());
    EXPECT_TRUE(axle->isTemplate());

    GameObject* copy = instantiate(tpl, Vector3(10, 0, 0), Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    auto* cv = copy->getComponent<Vehicle>();
    ASSERT_NE(cv, nullptr);
    EXPECT_NE(cv, v);
    EXPECT_EQ(cv->awakeCount, 1);
    EXPECT_EQ(cv->positionAtAwake, Vector3(10, 0, 0)) << "the copy wakes at its final pose";
    EXPECT_EQ(copy->layer(), tpl->layer());
    EXPECT_EQ(copy->tag(), "Player");
    ASSERT_EQ(copy->transform()->childCount(), 2);
    Transform* cAxle = copy->transform()->find("Axle");
    ASSERT_NE(cAxle, nullptr);
    // The reference must lead to the copied axle's wheel; a plain copy of the field would still
    // point into the template.
    EXPECT_EQ(cv->frontWheel.get(), cAxle->gameObject()->getComponent<Wheel>());
    EXPECT_FLOAT_EQ(cv->frontWheel->radius, 0.7f);
    ASSERT_EQ(cv->anchors.size(), 2u);
    EXPECT_EQ(cv->anchors[0].get(), copy->transform()->find("Hitch"));
    EXPECT_EQ(cv->anchors[1].get(), cAxle);
    EXPECT_EQ(cv->world.get(), worldObj) << "refs outside the copied tree keep their target";
    EXPECT_EQ(cv->self.get(), cv);
    EXPECT_EQ(v->frontWheel.get(), wheel) << "the template is untouched";
    // The root's (10, 0, 0) plus the axle's local offset (0, 0, 2), with no rotation.
    EXPECT_EQ(cAxle->position(), Vector3(10, 0, 2));

    // A copy of a live object, as UI rows are made.
    GameObject* second = instantiate(copy);
    EXPECT_EQ(second->getComponent<Vehicle>()->frontWheel.get(),
              second->transform()->find("Axle")->gameObject()->getComponent<Wheel>());
    // Given a component, instantiate returns the matching component of the new copy, not its
    // object.
    auto* wheelCopy = instantiate(cv->frontWheel.get());
    ASSERT_NE(wheelCopy, nullptr);
    EXPECT_FLOAT_EQ(wheelCopy->radius, 0.7f);
}

TEST(InstantiateTest, InactiveTemplateRootGivesInactiveCopy) {
    test::TestWorld w;
    GameObject* tpl = GameObject::createTemplate("Row");
    tpl->setActive(false);
    auto* v = tpl->addComponent<Vehicle>();
    (void)v;
    GameObject* copy = instantiate(tpl);
    EXPECT_FALSE(copy->activeSelf());
    // The copy takes over the inactive flag, so its awake waits for setActive below.
    EXPECT_EQ(copy->getComponent<Vehicle>()->awakeCount, 0);
    copy->setActive(true);
    EXPECT_EQ(copy->getComponent<Vehicle>()->awakeCount, 1);
}

TEST(QueryTest, ComponentQueriesInOrder) {
    test::TestWorld w;
    GameObject* root = w.create("Root");
    GameObject* a = GameObject::create("A", root->transform());
    GameObject* a1 = GameObject::create("A1", a->transform());
    GameObject* b = GameObject::create("B", root->transform());
    auto* wr = root->addComponent<Wheel>();
    auto* wa1 = a1->addComponent<Wheel>();
    auto* wb = b->addComponent<Wheel>();
    auto* wb2 = b->addComponent<Wheel>();
    // Switching B off after its wheels are attached separates the default queries from those that
    // pass true to include inactive objects.
    b->setActive(false);

    EXPECT_EQ(root->getComponentsInChildren<Wheel>(), (std::vector<Wheel*>{wr, wa1}));
    // The order is depth first, parent before children: Root, A, A1, then B with its two wheels in
    // the order they were attached.
    EXPECT_EQ(root->getComponentsInChildren<Wheel>(true), (std::vector<Wheel*>{wr, wa1, wb, wb2}));
    EXPECT_EQ(a1->getComponentInParent<Wheel>(), wa1) << "self first";
    EXPECT_EQ(a->getComponentInParent<Wheel>(), wr);
    // B has wheels of its own, but B is inactive, so the search moves up to Root.
    EXPECT_EQ(b->getComponentInParent<Wheel>(), wr) << "inactive objects are skipped by default";
    EXPECT_EQ(b->getComponentInParent<Wheel>(true), wb);
    EXPECT_EQ(b->getComponents<Wheel>().size(), 2u);
    EXPECT_EQ(findObjectsOfType<Wheel>().size(), 2u);
    EXPECT_EQ(findObjectsOfType<Wheel>(true).size(), 4u);
    EXPECT_EQ(GameObject::find("A1"), a1);
    // A path with slashes is followed down from the root object, while a bare name finds an object
    // at any depth.
    EXPECT_EQ(GameObject::find("Root/A/A1"), a1);
    EXPECT_EQ(GameObject::find("B"), nullptr);

    GameObject* tpl = GameObject::createTemplate("T");
    tpl->addComponent<Wheel>();
    EXPECT_EQ(findObjectsOfType<Wheel>(true).size(), 4u) << "templates are not in the scene";
}

TEST(SingleInstanceTest, SetOnAwakeClearedOnDestroy) {
    test::TestWorld w;
    EXPECT_EQ(Manager::instance, nullptr);
    GameObject* g = w.create("M");
    auto* m = g->addComponent<Manager>();
    EXPECT_EQ(Manager::instance, m);
    destroy(g);
    w.step();
    EXPECT_EQ(Manager::instance, nullptr);
}

TEST(EventTest, ListenersAddedDuringInvokeRunNextTime) {
    Event<int> e;
    std::vector<int> got;
    int id = e.addListener([&](int v) {
        got.push_back(v);
        // Adds to the listener list while invoke is going through it; the new listener must wait
        // for the next invoke.
        e.addListener([&](int v2) { got.push_back(v2 * 10); });
    });
    e.invoke(1);
    EXPECT_EQ(got, (std::vector<int>{1}));
    e.removeListener(id);
    e.invoke(2);
    // With the outer listener removed, only the one added during the first invoke runs, and it
    // appends 2 * 10 = 20.
    EXPECT_EQ(got, (std::vector<int>{1, 20}));
    e.removeAllListeners();
    e.invoke(3);
    EXPECT_EQ(e.listenerCount(), 0);
}

TEST(LayerTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::nameToLayer("Default"), 0);
    for (const char* n : {"Temp", "DecalArea", "Elevation", "Wheel", "Entity", "Extern", "Intern"}) {
        int l = LayerMask::nameToLayer(n);
        // Stops the test on an unknown name, so -1 is not passed on as a layer.
        ASSERT_GE(l, 0) << n;
        EXPECT_EQ(LayerMask::layerToName(l), n);
        EXPECT_TRUE(LayerMask::contains(LayerMask::getMask({n}), l));
    }
    EXPECT_EQ(LayerMask::nameToLayer("NoSuchLayer"), -1);
    // An unknown name adds no bit to the mask; its -1 must not be used as a shift.
    EXPECT_EQ(LayerMask::getMask({"NoSuchLayer"}), 0);
    test::TestWorld w;
    GameObject* g = w.create();
    g->setLayer(40);
    // Layer 40 is refused with a log message, and the object reads as layer 0, the default one.
    EXPECT_EQ(g->layer(), 0);
    EXPECT_TRUE(w.logContains("out of range"));
}
