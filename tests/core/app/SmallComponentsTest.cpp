/*
 * Runs small scene components in a simulated world and checks what they leave behind: label texts,
 * transforms, mesh vertices and toggle states. Each test builds its objects through the world w,
 * sets the component's public fields, then advances time with step or stepSeconds and reads the
 * result. No frame passes by itself, so a component's work shows up only after such a call or
 * after an activation. Where a component needs its fields or children at startup, the object is
 * kept inactive while it is being built and activated last.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/FakeHosts.h"
#include "core/components/BehaviourToggle.h"
#include "core/components/DeveloperMode.h"
#include "ui/DeveloperOnlyView.h"
#include "core/components/FollowTransform.h"
#include "ui/FpsCounter.h"
#include "ui/FrameRateLabel.h"
#include "core/components/FreeMoveController.h"
#include "core/components/GroundFollower.h"
#include "core/components/MeshVertexWarp.h"
#include "core/components/ObjectList.h"
#include "core/components/OptionToggles.h"
#include "core/components/PivotWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Perlin.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "tests/core/input/InputTestWorld.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Compares component by component, so a failure names the axis that is off. The default tolerance
// absorbs the float rounding that rotations and parent transforms add.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class SmallComponents : public ::testing::Test {
protected:
    // The flag makes the world start with the default input settings; without it nothing is bound.
    test::InputTestWorld t{true};
    // A shorthand into t. It must stay declared after t, because members are initialised in
    // declaration order.
    test::TestWorld& w = t.w;
};

TEST_F(SmallComponents, DeveloperOverlaysShowOnlyInDeveloperMode) {
    engine::Canvas* canvas = engine::UIFactory::createCanvas("Canvas");
    engine::Text* fpsText = engine::UIFactory::createText(canvas->transform(), "Fps", "");
    auto* fps = w.create("Fps")->addComponent<FpsCounter>();
    fps->text = fpsText;
    EXPECT_EQ(FpsCounter::instance, fps);
    engine::GameObject* view = w.create("DevView");
    auto* devOnly = w.create("DevSwitch")->addComponent<DeveloperOnlyView>();
    devOnly->view = view;

    w.stepSeconds(1.1);
    // Comparing rfind at position 0 with 0 is a starts-with test. The prefix ends in the first
    // digit of the rate, so 60 and 61 both pass while 59 would fail.
    EXPECT_EQ(fpsText->text().rfind("HACK version! 1280 x 720 @ 60Hz FPS: 6", 0), 0u) << fpsText->text();
    EXPECT_NE(fpsText->text().find("mb / "), std::string::npos);
    EXPECT_EQ(fpsText->text().find("STOPPED"), std::string::npos);
    // The marker has to appear while scaled time stands still, so the counter's refresh must not
    // depend on scaled time.
    engine::Time::setTimeScale(0);
    w.stepSeconds(1.0);
    EXPECT_NE(fpsText->text().find(" !STOPPED!"), std::string::npos);
    engine::Time::setTimeScale(1);

    auto& app = test::installHost<AppHost, test::FakeAppHost>();  // developer mode off
    // The wait that follows is longer than the 1.1 s that were enough for a refresh above, so an
    // unchanged text shows that the hidden counter skipped its work.
    std::string shown = fpsText->text();
    w.stepSeconds(1.5);
    EXPECT_FALSE(fpsText->enabled());
    EXPECT_EQ(fpsText->text(), shown) << "not refreshed while hidden";
    EXPECT_FALSE(view->activeSelf());
    // app refers to the installed host itself, so this write is what the components see in the
    // next frame. One step has to be enough for both of them to come back.
    app.developer = true;
    w.step();
    EXPECT_TRUE(fpsText->enabled());
    EXPECT_TRUE(view->activeSelf());
}

TEST_F(SmallComponents, FrameRateLabelShowsZeroUntilTheFirstSecond) {
    engine::Canvas* canvas = engine::UIFactory::createCanvas("Canvas");
    auto* label = w.create("Rate")->addComponent<FrameRateLabel>();
    label->text = engine::UIFactory::createText(canvas->transform(), "Rate", "");
    // 0.9 s stays inside the first one-second window, so the label still shows its starting zero.
    // The 0.3 s added below bring the total to 1.2 s and close that window.
    w.stepSeconds(0.9);
    EXPECT_EQ(label->text->text(), "FPS: 0\n");
    w.stepSeconds(0.3);
    // The number of frames that fall into one window can differ slightly from 60, hence a range
    // here. The text is then compared with the rate actually shown.
    EXPECT_GE(label->shownRate(), 59);
    EXPECT_LE(label->shownRate(), 62);
    EXPECT_EQ(label->text->text(), "FPS: " + std::to_string(label->shownRate()) + "\n");
}

TEST_F(SmallComponents, GroundFollowerRecastsOnlyWhenMoved) {
    engine::GameObject* ground = w.create("Ground");
    // A box 1 high centred at -0.5 has its top at 0, so with a groundOffset of 1 the walker
    // settles at y = 1. When the centre later moves to 0 the top is at 0.5, which gives 1.5 once
    // the walker looks again.
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->setSize({20, 1, 20});
    engine::GameObject* walker = w.create("Walker");
    walker->transform()->setPosition({0, 0.5f, 0});
    walker->addComponent<GroundFollower>()->groundOffset = 1.0f;
    w.step();
    expectNear(walker->transform()->position(), {0, 1, 0});
    // The ground rises, the walker stays put: no ray, no change.
    ground->transform()->setPosition({0, 0, 0});
    w.step(2);
    expectNear(walker->transform()->position(), {0, 1, 0});
    // Moved, it finds the ground again.
    walker->transform()->setPosition({2, 1, 0});
    w.step();
    expectNear(walker->transform()->position(), {2, 1.5f, 0});
}

TEST_F(SmallComponents, PivotWrapperAndFollowTransformKeepWorldPlacements) {
    engine::GameObject* parent = w.create("Parent");
    parent->transform()->setPosition({1, 2, 3});
    engine::GameObject* obj = engine::GameObject::create("Door", parent->transform());
    // Inactive until its placement is set, so that PivotWrapper does its wrapping at the
    // activation below and not on a half-placed object.
    obj->setActive(false);
    obj->transform()->setLocalPosition({4, 0, 0});
    obj->transform()->setLocalRotation(Quaternion::euler({0, 30, 0}));
    obj->addComponent<PivotWrapper>();
    // The parent is not rotated, so this is (1, 2, 3) + (4, 0, 0) = (5, 2, 3). The new pivot has
    // to take over exactly this point for the door to stay where it was.
    Vector3 before = obj->transform()->position();
    obj->setActive(true);
    engine::Transform* pivot = obj->transform()->parent();
    ASSERT_NE(pivot, parent->transform());
    EXPECT_EQ(pivot->parent(), parent->transform());
    expectNear(pivot->position(), before);
    expectNear(obj->transform()->position(), before);
    expectNear(obj->transform()->localPosition(), {0, 0, 0});

    engine::GameObject* follower = w.create("Follower");
    follower->addComponent<FollowTransform>()->target = obj->transform();
    // The door sits at the pivot's origin, so this turns it in place: its position stays and its
    // forward vector changes. The follower therefore has to copy the rotation as well as the
    // position.
    pivot->setLocalRotation(Quaternion::euler({0, 90, 0}));
    w.step();
    expectNear(follower->transform()->position(), obj->transform()->position());
    expectNear(follower->transform()->forward(), obj->transform()->forward());
}

TEST_F(SmallComponents, MeshVertexWarpBendsRenderedAndCollisionMeshes) {
    std::vector<Vector3> quad{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    auto shared = engine::Mesh::create("Quad");
    shared->setVertices(quad);
    shared->setTriangles(std::vector<uint32_t>{0, 2, 1, 1, 2, 3});
    engine::GameObject* root = w.create("Ground");
    // Keeps the warp from running before its fields and the child's meshes are in place.
    root->setActive(false);
    engine::GameObject* child = engine::GameObject::create("Tile", root->transform());
    // Away from the origin, local and world coordinates differ, so the expected heights match only
    // if the noise is sampled at world positions.
    child->transform()->setPosition({10, 0, 20});
    child->addComponent<engine::MeshFilter>()->setSharedMesh(shared);
    child->addComponent<engine::MeshCollider>()->setMesh(quad, {0, 2, 1, 1, 2, 3});
    auto* warp = root->addComponent<MeshVertexWarp>();
    warp->scale = 0.3f;
    warp->factor = 2.0f;
    warp->offset = {0.5f, 1.5f};
    root->setActive(true);
    w.step();
    auto* filter = child->getComponent<engine::MeshFilter>();
    EXPECT_NE(filter->sharedMesh(), shared) << "its own copy";
    // Other objects may use the same shared mesh, so the warp must leave its vertices alone.
    EXPECT_EQ(shared->vertices(), quad);
    for (size_t i = 0; i < quad.size(); ++i) {
        Vector3 world = quad[i] + Vector3(10, 0, 20);
        // Worked for vertex 1: the world point is (11, 0, 20), the noise is taken at (11 * 0.3 +
        // 0.5, 20 * 0.3 + 1.5) = (3.8, 7.5) and then doubled by the factor. The second offset
        // component goes with z.
        float lift = engine::Perlin::noise(world.x * 0.3f + 0.5f, world.z * 0.3f + 1.5f) * 2.0f;
        expectNear(filter->sharedMesh()->vertices()[i], quad[i] + Vector3(0, lift, 0));
        expectNear(child->getComponent<engine::MeshCollider>()->mesh()->positions[i], quad[i] + Vector3(0, lift, 0));
    }
}

TEST_F(SmallComponents, OptionTogglesShowTheStoredChoice) {
    engine::Canvas* canvas = engine::UIFactory::createCanvas("Canvas");
    // The row stays inactive until its three toggles exist and the option name is set. Activation
    // order is then up to the caller, who can store the setting first.
    auto makeRow = [&](const char* option) {
        engine::RectTransform* row = engine::UIFactory::createNode(canvas->transform(), option);
        row->gameObject()->setActive(false);
        for (int i = 0; i < 3; ++i) engine::UIFactory::createToggle(row->transform(), "T" + std::to_string(i), "");
        row->gameObject()->addComponent<OptionToggles>()->option = option;
        return row->gameObject();
    };
    t.settings->setValue("Quality", 2);
    engine::GameObject* absent = makeRow("NotStored");
    engine::GameObject* stored = makeRow("Quality");
    absent->setActive(true);
    stored->setActive(true);
    w.step();
    auto on = [](engine::GameObject* row) {
        std::vector<bool> v;
        for (auto* tg : row->getComponentsInChildren<engine::Toggle>()) v.push_back(tg->isOn());
        return v;
    };
    // With no stored value the choice falls back to index 0. The stored 2 counts from zero and so
    // selects the third toggle.
    EXPECT_EQ(on(absent), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(on(stored), (std::vector<bool>{false, false, true}));
}

TEST_F(SmallComponents, FreeMoveControllerSinksAndRisesWithSpace) {
    engine::GameObject* body = w.create("Flyer");
    body->transform()->setPosition({0, 100, 0});
    body->addComponent<engine::CharacterController>();
    body->addComponent<FreeMoveController>();
    // Lets the components start before the reference height is taken, so the first frame does not
    // count in the measured second.
    w.step();
    float y0 = body->transform()->position().y;
    w.stepSeconds(1.0);
    // The body sinks 5 units in a second and rises at the same rate while Space is held. One frame
    // at 60 per second moves it about 0.083, so the tolerance of 0.2 forgives roughly two frames.
    EXPECT_NEAR(body->transform()->position().y, y0 - 5.0f, 0.2f);
    EXPECT_NEAR(body->transform()->position().x, 0.0f, 1e-4f) << "its axes are not bound";
    t.in().pressKey(engine::KeyCode::Space);
    w.step();
    float y1 = body->transform()->position().y;
    w.stepSeconds(1.0);
    EXPECT_NEAR(body->transform()->position().y, y1 + 5.0f, 0.2f);
    t.in().releaseKey(engine::KeyCode::Space);
    w.step();
}

TEST_F(SmallComponents, BehaviourToggleSwitchesItselfOffAndObjectListPrints) {
    auto* toggle = w.create("Marker")->addComponent<BehaviourToggle>();
    w.step();
    EXPECT_FALSE(toggle->enabled());
    ObjectList<std::string> list{{"a", "b"}};
    // A space follows each item and the count comes last, so an empty list prints the count
    // without a leading space.
    EXPECT_EQ(list.toString(), "a b count = 2");
    EXPECT_EQ(ObjectList<int>{}.toString(), "count = 0");
}

}  // namespace
