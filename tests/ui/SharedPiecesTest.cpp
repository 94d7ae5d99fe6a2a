#include <stdexcept>
#include <string>
#include <vector>

#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "career/CareerHost.h"
#include "core/components/ActionHolder.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/AnimatedOverlay.h"
#include "ui/FillBar.h"
#include "ui/ScreenTransition.h"
#include "ui/SequentialActionQueue.h"

using engine::Vector3;

namespace {

using SharedPiecesTest = test::ScreenTest;

TEST_F(SharedPiecesTest, TheTransitionRunsItsActionOnceWhenTheScreenIsCovered) {
    make(ScreenTransition::templatePath);
    world.step();
    ScreenTransition* t = ScreenTransition::instance;
    ASSERT_NE(t, nullptr);
    auto* cover = t->getComponent<engine::Image>();
    EXPECT_FALSE(t->isRunning());

    int first = 0, second = 0;
    t->startTransition([&] { ++first; });
    t->startTransition([&] { ++second; });  // a transition runs: queued behind it
    EXPECT_EQ(t->queued(), 1u);
    EXPECT_TRUE(world.logContains("Start Transition"));
    EXPECT_TRUE(t->isRunning());
    int coveredAt = -1, secondAt = -1;
    float alphaWhenRun = 0.0f;
    for (int frame = 0; frame < 120 && t->isRunning(); ++frame) {
        world.step();
        if (first == 1 && coveredAt < 0) {
            coveredAt = frame;
            alphaWhenRun = cover->color().a;
            EXPECT_EQ(second, 0) << "the queued action waits for its own cover";
        }
        if (second == 1 && secondAt < 0) secondAt = frame;
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1) << "the transition asked for during the first is played after it";
    // Covered after 0.3 s, the action the frame after; clear after 0.6 s, then the queued one.
    EXPECT_NEAR(coveredAt, 18, 2);
    EXPECT_NEAR(secondAt, coveredAt + 36, 3);
    EXPECT_GT(alphaWhenRun, 0.85f);
    EXPECT_FALSE(t->isRunning());
    EXPECT_EQ(t->queued(), 0u);
    world.stepSeconds(0.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    second = 0;

    // An action that throws is logged; the transition ends all the same and another may start.
    t->startTransition([] { throw std::runtime_error("broken"); });
    world.stepSeconds(0.8);
    EXPECT_TRUE(world.logContains("Transition action failed: broken"));
    EXPECT_FALSE(t->isRunning());
    t->startTransition([&] { ++second; });
    world.stepSeconds(0.8);
    EXPECT_EQ(second, 1);
}

TEST_F(SharedPiecesTest, FillBarsClampAndFillAlongTheirAxes) {
    auto* canvas = engine::UIFactory::createCanvas("Canvas");
    auto* fill = engine::UIFactory::createImage(canvas->transform(), "Fill", engine::Color::white(), {200, 20});
    auto* bar = world.create("Bar")->addComponent<FillBar>();
    bar->fill = fill;
    auto* rt = engine::RectTransform::of(fill->gameObject());

    struct Case {
        float value, width;
    };
    for (Case c : {Case{0.5f, 100}, Case{1.5f, 200}, Case{-1.0f, 0}, Case{0.25f, 50}, Case{1.0f, 200}}) {
        bar->setValue(c.value);
        EXPECT_NEAR(rt->rect().width, c.width, 1e-3f) << c.value;
        EXPECT_NEAR(rt->rect().height, 20, 1e-3f) << "the other axis keeps its size";
    }
    EXPECT_EQ(bar->value(), 1.0f);

    bar->scale = true;
    bar->setValue(0.25f);
    Vector3 s = fill->transform()->localScale();
    EXPECT_NEAR(s.x, 0.25f, 1e-6f);
    EXPECT_NEAR(s.y, 1.0f, 1e-6f);
    EXPECT_NEAR(s.z, 1.0f, 1e-6f);
    bar->dir = {0, 1, 0};
    bar->setValue(2.0f);
    s = fill->transform()->localScale();
    EXPECT_NEAR(s.x, 1.0f, 1e-6f);
    EXPECT_NEAR(s.y, 1.0f, 1e-6f);
    bar->setValue(-3.0f);
    EXPECT_NEAR(fill->transform()->localScale().y, 0.0f, 1e-6f);
}

TEST_F(SharedPiecesTest, QueuedActionsRunOneAfterAnother) {
    auto* queue = world.create("Queue")->addComponent<SequentialActionQueue>();
    world.step();
    ASSERT_EQ(SequentialActionQueue::instance, queue);
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i) queue->enqueue([&ran, i] { ran.push_back(i); });
    EXPECT_EQ(ran, std::vector<int>{1});
    queue->next();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    queue->next();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue->hasCurrent());
    queue->next();
    EXPECT_FALSE(queue->hasCurrent());
    queue->enqueue([&ran] { ran.push_back(4); });
    EXPECT_EQ(ran.back(), 4) << "an idle queue runs a new callback at once";

    // A callback that hands on at once, and one queued from inside a callback, keep the order.
    queue->next();
    queue->enqueue([&] {
        ran.push_back(5);
        queue->enqueue([&ran] { ran.push_back(7); });
        queue->next();
    });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

// A callback that finds nothing to show calls next at once: it runs once, the queue moves on, and
// the callback's own state stays alive while it finishes (it used to be freed under it).
TEST_F(SharedPiecesTest, ACallbackThatCallsNextAtOnceRunsOnceAndTheQueueMovesOn) {
    auto* queue = world.create("Queue")->addComponent<SequentialActionQueue>();
    world.step();
    std::vector<std::string> ran;
    auto handOn = [&](std::string tag) {
        return [&ran, queue, tag = std::move(tag) + std::string(40, '.')] {
            queue->next();
            ran.push_back(tag.substr(0, tag.find('.')));  // after next: the capture must still be there
        };
    };
    queue->enqueue(handOn("alone"));
    EXPECT_EQ(ran, std::vector<std::string>{"alone"});
    EXPECT_FALSE(queue->hasCurrent());

    ran.clear();
    queue->enqueue([&ran] { ran.push_back("shown"); });
    queue->enqueue(handOn("skipped"));
    queue->enqueue([&ran] { ran.push_back("last"); });
    EXPECT_EQ(ran, std::vector<std::string>{"shown"});
    queue->next();  // "skipped" hands on to "last" at once
    EXPECT_EQ(ran, (std::vector<std::string>{"shown", "last", "skipped"}));
    EXPECT_TRUE(queue->hasCurrent()) << "the last entry is shown until its next";
    EXPECT_EQ(queue->waiting(), 0);
    queue->next();
    EXPECT_FALSE(queue->hasCurrent());
}

// The queue's entries are the game's one action holder: this file sees both headers, which a second
// definition of the holder would not compile with.
TEST_F(SharedPiecesTest, TheQueueHoldsItsCallbacksInTheSharedActionHolder) {
    int runs = 0;
    ActionHolder holder{[&runs] { ++runs; }};
    holder.run();
    ActionHolder{}.run();  // empty: nothing
    EXPECT_EQ(runs, 1);
    auto* queue = world.create("Queue")->addComponent<SequentialActionQueue>();
    world.step();
    queue->enqueue(holder.action);
    EXPECT_EQ(runs, 2);
    queue->enqueue(nullptr);  // an empty entry is skipped over, not called
    queue->next();
    queue->next();
    EXPECT_FALSE(queue->hasCurrent());
}

TEST_F(SharedPiecesTest, TheSaveIndicatorPlaysFromTheStartOnEverySave) {
    make(AnimatedOverlay::templatePath);
    world.step();
    ASSERT_NE(AnimatedOverlay::instance, nullptr);
    auto* text = AnimatedOverlay::instance->anim->getComponent<engine::Text>();
    EXPECT_EQ(text->color().a, 0.0f);
    host<ProfileHost>().playSaveIndicator();
    world.stepSeconds(0.6);
    EXPECT_NEAR(text->color().a, 1.0f, 1e-3f);
    auto* anim = AnimatedOverlay::instance->anim.get();
    float before = anim->getCurrentAnimatorStateInfo(0).normalizedTime;
    host<ProfileHost>().playSaveIndicator();
    world.step();
    EXPECT_LT(anim->getCurrentAnimatorStateInfo(0).normalizedTime, before) << "started again";
    world.stepSeconds(2.0);
    EXPECT_NEAR(text->color().a, 0.0f, 1e-3f);
}

}  // namespace
