/*
 * Steps a small test world by hand and checks three scene components by what they leave behind
 * after each step. The barrier tests share one fixture whose player can be put on or off the
 * trigger area by flipping a flag, so travel, direction and the two sign lists can be compared at
 * chosen times. The spawner test reads the copies right after activation and steps only
 * afterwards, when the spawners themselves are gone. The drag test calls the pointer handlers
 * directly with one event object, changing its button between calls.
 */
#include <gtest/gtest.h>

#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "tests/support/TestWorld.h"
#include "career/PlaceTrigger.h"
#include "tests/support/FakeHosts.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/OptionGroupMod.h"
#include "world/components/EditorDragHandle.h"
#include "vehicles/workshop/ModObjectSpawner.h"
#include "world/components/TriggeredMover.h"

using namespace engine;

namespace {

// A gate over a trigger that fires while `inside` is set.
struct Gate {
    // Held by reference, so the world has to be declared before the gate and outlive it.
    test::TestWorld& w;
    bool inside = false;
    TriggeredMover* mover = nullptr;
    GameObject* openSign = nullptr;
    GameObject* closedSign = nullptr;

    explicit Gate(test::TestWorld& world) : w(world) {
        GameObject* area = w.create("Area");
        // The player stands on the area's place trigger while the test says so.
        area->addComponent<PlaceTrigger>();
        // The lambda captures `this` and reads `inside` on each call, so flipping the flag takes
        // effect without reinstalling the host. It also ties the host to this object's address: a
        // Gate must not be copied or moved, and must live as long as the world is stepped.
        test::installHost<CareerHost, test::FakeCareerHost>().player = [this, area]() -> std::optional<CareerHost::Visitor> {
            if (!inside) return std::nullopt;
            return CareerHost::Visitor{area->transform()->position(), 0.0f};
        };
        GameObject* o = w.create("Barrier");
        o->transform()->setLocalPosition({1, 0, 0});
        openSign = w.create("Open");
        closedSign = w.create("Closed");
        mover = o->addComponent<TriggeredMover>();
        mover->trigger = area;
        // Offsets from the placed pose, scaled by travel: at travel 0 the barrier is at height 0,
        // at travel 1 it is at height 2 and turned 90 degrees about z.
        mover->move = {0, 2, 0};
        mover->rotate = {0, 0, 90};
        mover->showActive = {openSign};
        mover->showDisable = {closedSign};
    }
    float height() const { return mover->transform()->localPosition().y; }
};

// Stands in for a draggable landmark: it counts selections and really moves its transform, so a
// drag can be read back from the object's position.
struct Landmark : Cloneable<Landmark>, LandmarkTarget {
    int selects = 0;
    void selectLandmark() override { ++selects; }
    void moveBy(Vector3 d) override { transform()->setPosition(transform()->position() + d); }
    Vector3 landmarkPosition() const override { return transform()->position(); }
};

}  // namespace

TEST(TriggeredMover, StartsOpenClosesThenOpensInASecondAndClosesAfterTheWait) {
    test::TestWorld w;
    Gate g(w);
    w.step();
    // With nobody inside, travel begins at 1 and is already falling after one step.
    EXPECT_LT(g.mover->travel(), 1.0f);
    EXPECT_EQ(g.mover->direction(), -1);
    EXPECT_FALSE(g.openSign->activeSelf());
    EXPECT_TRUE(g.closedSign->activeSelf());
    w.stepSeconds(1.2);
    EXPECT_FLOAT_EQ(g.mover->travel(), 0.0f);
    EXPECT_NEAR(g.height(), 0.0f, 1e-5f);

    g.inside = true;
    w.step();
    // The lists switch at once, before the travel is done.
    EXPECT_TRUE(g.openSign->activeSelf());
    EXPECT_FALSE(g.closedSign->activeSelf());
    EXPECT_LT(g.mover->travel(), 0.1f);
    // A full opening takes one second: 0.9 s leaves it short of 1, and 0.15 s more carries it past
    // the end, where it stops at exactly 1.
    w.stepSeconds(0.9);
    EXPECT_LT(g.mover->travel(), 1.0f);
    w.stepSeconds(0.15);
    EXPECT_FLOAT_EQ(g.mover->travel(), 1.0f);
    EXPECT_NEAR(g.height(), 2.0f, 1e-4f);
    EXPECT_NEAR(g.mover->transform()->localEulerAngles().z, 90.0f, 0.01f);

    g.inside = false;
    // The wait before closing is about four seconds, so 3.9 s falls just inside it and 4.1 s just
    // after.
    w.stepSeconds(3.9);
    EXPECT_FLOAT_EQ(g.mover->travel(), 1.0f);  // still waiting
    w.stepSeconds(0.2);
    EXPECT_EQ(g.mover->direction(), -1);
    EXPECT_LT(g.mover->travel(), 1.0f);
    EXPECT_TRUE(g.closedSign->activeSelf());
}

TEST(TriggeredMover, AMoverWithSomethingInsideStartsFromRestAndOpens) {
    test::TestWorld w;
    Gate g(w);
    g.inside = true;
    // Travel is near 0 after only two steps, far sooner than a one-second closing run could bring
    // it there, and the direction turns to opening on the third.
    w.step(2);
    EXPECT_LT(g.mover->travel(), 0.1f);
    EXPECT_EQ(g.mover->direction(), -1);
    w.step();
    EXPECT_EQ(g.mover->direction(), 1);
    w.stepSeconds(1.1);
    EXPECT_FLOAT_EQ(g.mover->travel(), 1.0f);
}

TEST(TriggeredMover, StaysClosedWhileTheTutorialRuns) {
    test::TestWorld w;
    Gate g(w);
    test::FakeTutorial tutorial;
    g.inside = true;
    // Six seconds is more than a closing run and the wait together, so an opening that was merely
    // delayed would show up here.
    w.stepSeconds(6.0);
    EXPECT_EQ(g.mover->direction(), -1);
    EXPECT_FLOAT_EQ(g.mover->travel(), 0.0f);
    EXPECT_FALSE(g.openSign->activeSelf());
}

TEST(ModObjectSpawner, EachSpawnerMakesItsOwnCopyWithItsUidBeforeTheMods) {
    test::TestWorld w;
    GameObject* source = w.create("SharedBumper");
    source->setActive(false);
    source->addComponent<ModPoint>();
    auto* mod = source->addComponent<OptionGroupMod>();
    mod->uid = "bumper";
    GameObject* inner = GameObject::create("Lamp", source->transform());
    inner->setActive(false);
    inner->addComponent<OptionGroupMod>()->uid = "lamp";

    GameObject* truck = w.create("Truck");
    auto spawnerAt = [&](const char* uid) {
        GameObject* o = GameObject::create(std::string("Spawner ") + uid, truck->transform());
        // Kept inactive while `uid` and `mod` are filled in, because activation is what makes the
        // copy; activated earlier, the spawner would run without them.
        o->setActive(false);
        auto* s = o->addComponent<ModObjectSpawner>();
        s->uid = uid;
        s->mod = source->getComponent<ModPoint>();
        o->setActive(true);
        return s;
    };
    // The copy is fetched in the same expression because the spawner does not survive the next
    // step.
    GameObject* a = spawnerAt("front-")->spawned();
    GameObject* b = spawnerAt("rear-")->spawned();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->transform()->parent(), truck->transform());
    auto uids = [](GameObject* o) {
        std::vector<std::string> out;
        // `true` includes inactive objects; without it the switched-off lamp would be missing from
        // the list.
        for (auto* m : o->getComponentsInChildren<VehicleMod>(true)) out.push_back(m->uid);
        return out;
    };
    EXPECT_EQ(uids(a), (std::vector<std::string>{"front-bumper", "front-lamp"}));
    EXPECT_EQ(uids(b), (std::vector<std::string>{"rear-bumper", "rear-lamp"}));
    EXPECT_EQ(mod->uid, "bumper");  // the source keeps its own
    w.step();
    EXPECT_TRUE(findObjectsOfType<ModObjectSpawner>(true).empty());
    // Two children are the two copies alone; the spawner objects were under the truck as well and
    // have gone.
    EXPECT_EQ(truck->transform()->childCount(), 2);
}

TEST(EditorDragHandle, DragsOverAPlaneAtTheLandmarkHeightAndHandsSecondaryDragsToTheCamera) {
    test::TestWorld w;
    GameObject* camObj = w.create("Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    camObj->transform()->setPositionAndRotation({0, 20, 0}, Quaternion::euler(90, 0, 0));  // looking down
    GameObject* point = w.create("Landmark");
    point->transform()->setPosition({0, 3, 0});
    auto* landmark = point->addComponent<Landmark>();
    auto* handle = point->addComponent<EditorDragHandle>();
    handle->o = landmark;
    w.step();

    int cameraDrags = 0;
    EditorDragHandle::cameraEvents().drag = [&](PointerEventData&) { ++cameraDrags; };
    auto e = std::make_shared<PointerEventData>();
    // Three quarters across and half way up the view is right of centre, so the ray from the
    // camera at height 20 meets the plane at height 3 at a positive x.
    e->position = {cam->pixelWidth() * 0.75f, cam->pixelHeight() * 0.5f};
    handle->onPointerClick(*e);
    EXPECT_EQ(landmark->selects, 1);
    handle->onBeginDrag(*e);
    handle->onDrag(*e);
    Vector3 p = point->transform()->position();
    EXPECT_NEAR(p.y, 3.0f, 1e-3f);  // no terrain: it keeps its height
    EXPECT_GT(p.x, 0.5f);
    EXPECT_EQ(cameraDrags, 0);

    // The same event now carries the secondary button: the drag reaches the camera handler once,
    // and the click leaves the selection count at 1.
    e->button = PointerEventData::InputButton::Right;
    handle->onDrag(*e);
    handle->onPointerClick(*e);
    EXPECT_EQ(cameraDrags, 1);
    EXPECT_EQ(landmark->selects, 1);
    // The handlers are shared beyond this test and the drag one refers to the local `cameraDrags`,
    // so they are cleared before that variable goes out of scope.
    EditorDragHandle::cameraEvents() = {};
}
