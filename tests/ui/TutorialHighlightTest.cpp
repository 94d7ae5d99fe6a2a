/*
 * Checks how highlighted objects talk to a recording tutorial: they register under a name, report
 * being enabled, disabled and clicked, and carry a cover while the current step blocks them. The
 * fixture builds buttons on one canvas and sets a single step; a frame must pass before the covers
 * follow it. Clicks go through the UI driver, so a cover can really swallow them: the fixture's
 * own map counts what the button received, the tutorial's record what the highlight reported. The
 * remaining tests place the pointer and split a step's name lists.
 */
#include <gtest/gtest.h>

#include "core/tutorial/TutorialHighlight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "tests/ui/ControlTestSupport.h"

using engine::Vector2;
using engine::Vector3;

namespace {

class TutorialHighlightTest : public ::testing::Test, public test::ControlWorld {
protected:
    // The tutorial exists and has had a frame before any highlight is made, so their first reports
    // find it.
    void SetUp() override {
        tutorial = t.w.create("Tutorial")->addComponent<test::RecordingTutorial>();
        step();
    }
    // A 160 x 40 button at `pos` from the centre, highlighted under its own name, counting clicks.
    engine::Button* button(const char* name, Vector2 pos) {
        engine::Button* b = engine::UIFactory::createButton(canvas->transform(), name, name);
        b->getComponent<engine::RectTransform>()->setAnchoredPosition(pos);
        b->gameObject()->addComponent<TutorialHighlight>();
        b->onClick.addListener([this, n = std::string(name)] { clicks[n]++; });
        return b;
    }
    // Replaces the whole list, so index 0 is the only step; an index of -1 means that no step is
    // running.
    void startStep(TutorialStep s) {
        tutorial->steps = {std::move(s)};
        tutorial->actual = 0;
    }
    // A missing cover and an inactive one both mean that the button is free to click.
    static bool blocked(engine::Button* b) {
        engine::GameObject* cover = b->getComponent<TutorialHighlight>()->blockLayer();
        return cover && cover->activeSelf();
    }

    test::RecordingTutorial* tutorial = nullptr;
    std::map<std::string, int> clicks;
};

TEST_F(TutorialHighlightTest, RegistersUnderItsNameAndReportsClicksAndVisibility) {
    engine::Button* a = button("A", {-300, 0});
    engine::GameObject* other = engine::UIFactory::createNode(canvas->transform(), "Other")->gameObject();
    // Inactive until the name is set, because enabling registers the highlight: active from the
    // start, it would register as "Other".
    other->setActive(false);
    auto* named = other->addComponent<TutorialHighlight>();
    named->highlightName = "A";  // the later one of a name wins
    other->setActive(true);
    step();
    EXPECT_EQ(tutorial->count("AEnable"), 2);
    ASSERT_TRUE(tutorial->objects.count("A"));
    EXPECT_EQ(tutorial->objects["A"].get(), named);

    tutorial->objects.clear();
    engine::Button* b = button("B", {0, 0});
    step();
    EXPECT_EQ(tutorial->objects["B"].get(), b->getComponent<TutorialHighlight>()) << "an empty name is the object's";
    ASSERT_TRUE(ui.click("Canvas/B"));
    EXPECT_EQ(tutorial->count("BClick"), 1);
    EXPECT_EQ(clicks["B"], 1);
    b->gameObject()->setActive(false);
    EXPECT_EQ(tutorial->count("BDisable"), 1);
    b->gameObject()->setActive(true);
    EXPECT_EQ(tutorial->count("BEnable"), 2);

    // Destroying either highlight of a name removes the name.
    tutorial->objects["A"] = named;
    // The entry points at the other highlight of that name, yet it goes. The destruction is
    // carried out by the following frame.
    engine::destroy(a->gameObject());
    step();
    EXPECT_FALSE(tutorial->objects.count("A"));

    // A copy of a highlighted button reports its own clicks once.
    engine::GameObject* copy = engine::instantiate(b->gameObject(), canvas->transform());
    copy->setName("BCopy");
    copy->getComponent<engine::RectTransform>()->setAnchoredPosition({300, 0});
    // Renamed after the copy was made, so the click must report the name held at that moment.
    copy->getComponent<TutorialHighlight>()->highlightName = "BCopy";
    step();
    ASSERT_TRUE(ui.click("Canvas/BCopy"));
    EXPECT_EQ(tutorial->count("BCopyClick"), 1);
    EXPECT_EQ(tutorial->count("BClick"), 1);
}

TEST_F(TutorialHighlightTest, ABlockedTargetsCoverSwallowsTheClick) {
    engine::Button* a = button("A", {-300, 0});
    engine::Button* b = button("B", {0, 0});
    engine::Button* c = button("C", {300, 0});
    TutorialStep s;
    // B is both blocked and waited for. Waiting wins for the cover, so B can be clicked, but it
    // still does not count as free in the step; only C, which the step does not mention, does.
    s.block = " A , B";
    s.wait = "B";
    startStep(s);
    step();
    EXPECT_TRUE(blocked(a));
    EXPECT_FALSE(blocked(b)) << "the step waits on it";
    EXPECT_FALSE(blocked(c));
    EXPECT_FALSE(a->getComponent<TutorialHighlight>()->isFreeInStep());
    EXPECT_FALSE(b->getComponent<TutorialHighlight>()->isFreeInStep());
    EXPECT_TRUE(c->getComponent<TutorialHighlight>()->isFreeInStep());
    engine::GameObject* cover = a->getComponent<TutorialHighlight>()->blockLayer();
    EXPECT_EQ(cover->name(), "TutorialBlock");
    EXPECT_EQ(a->transform()->getChild(a->transform()->childCount() - 1), cover->transform()) << "over everything of A";

    // The click on A succeeds as well: it lands on the cover, and neither the button nor the
    // highlight hears of it.
    for (const char* n : {"Canvas/A", "Canvas/B", "Canvas/C"}) ASSERT_TRUE(ui.click(n));
    EXPECT_EQ(clicks["A"], 0);
    EXPECT_EQ(clicks["B"], 1);
    EXPECT_EQ(clicks["C"], 1);
    EXPECT_EQ(tutorial->count("AClick"), 0);

    // A child added later stays under the cover.
    engine::UIFactory::createImage(a->transform(), "Badge", {1, 0, 0, 1}, {20, 20});
    // The new child is put last, above the cover, until this frame moves the cover behind it in
    // sibling order again.
    step();
    EXPECT_EQ(a->transform()->getChild(a->transform()->childCount() - 1), cover->transform());

    // Once the tutorial is over nothing is blocked.
    tutorial->actual = -1;
    step();
    EXPECT_FALSE(blocked(a));
    ASSERT_TRUE(ui.click("Canvas/A"));
    EXPECT_EQ(clicks["A"], 1);
}

TEST_F(TutorialHighlightTest, PointerSitsAtTheTargetsEdgeTurnedAlongTheDirection) {
    engine::Button* target = button("Target", {100, 50});  // centre (740, 410), 160 x 40
    engine::RectTransform* arrow = engine::UIFactory::createNode(canvas->transform(), "Arrow", {30, 30});
    auto* h = target->getComponent<TutorialHighlight>();
    h->placePointer(arrow, {1, 0});
    // The right edge: 740 plus half of the width of 160. Downwards it is 410 minus half of the
    // height of 40, so 390.
    EXPECT_NEAR(arrow->transform()->position().x, 820.0f, 1e-3f);
    EXPECT_NEAR(arrow->transform()->position().y, 410.0f, 1e-3f);
    Vector3 up = arrow->transform()->up();
    EXPECT_NEAR(up.x, 1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    h->placePointer(arrow, {0, -1});
    EXPECT_NEAR(arrow->transform()->position().x, 740.0f, 1e-3f);
    EXPECT_NEAR(arrow->transform()->position().y, 390.0f, 1e-3f);
    EXPECT_NEAR(arrow->transform()->up().y, -1.0f, 1e-4f);

    // A scene object: where the main camera sees it, or out of sight behind the camera.
    engine::GameObject* cam = t.w.create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    engine::GameObject* box = t.w.create("Box");
    auto* world = box->addComponent<TutorialHighlight>();
    step();
    box->transform()->setPosition({0, 0, 10});
    world->placePointer(arrow, {0, 1});
    // The box lies on the camera's axis, so it appears at the middle of the view. Unlike a button
    // it has no edge to move to, and the direction only turns the arrow.
    EXPECT_NEAR(arrow->transform()->position().x, 640.0f, 1e-2f);
    EXPECT_NEAR(arrow->transform()->position().y, 360.0f, 1e-2f);
    box->transform()->setPosition({0, 0, -10});
    world->placePointer(arrow, {0, 1});
    EXPECT_EQ(arrow->transform()->position(), Vector3(9999, 9999, 9999));
    EXPECT_EQ(world->blockLayer(), nullptr) << "no cover for a scene object";
}

TEST(TutorialStep, NamesAreSplitAtCommasAndTrimmed) {
    TutorialStep s;
    // Spaces and the tab are trimmed, and the two commas in a row leave an empty name that stays
    // in the set.
    s.block = " Door ,Map,, Horn\t";
    EXPECT_EQ(s.blocks(), (std::set<std::string>{"Door", "Map", "", "Horn"}));
    EXPECT_EQ(s.triggers(), (std::set<std::string>{""})) << "an empty list holds the empty name";
    // The list is split once, on the first call, so a step must have its final names before
    // anybody asks for them.
    s.block = "changed";
    EXPECT_TRUE(s.blocks().count("Door")) << "kept from the first use";
}

}  // namespace
