/*
 * Runs scene loads through SceneManager's static calls and checks which objects survive them. A
 * scene builder is registered under a name, then a TestWorld is stepped frame by frame. A load
 * requested during a frame takes effect at that frame's end, while an async load spreads over
 * several frames and reports through the operation it returns.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Shared by the whole program run, so a test must zero it before counting.
int gDestroyed = 0;
struct Counted : Cloneable<Counted> {
    void onDestroy() override { ++gDestroyed; }
};
}  // namespace

TEST(SceneTest, LoadReplacesAllButPersistentObjects) {
    SceneManager::registerScene("First", [](Scene&) { GameObject::create("InFirst")->addComponent<Counted>(); });
    SceneManager::registerScene("Second", [](Scene&) { GameObject::create("InSecond"); });
    test::TestWorld w;
    gDestroyed = 0;
    EXPECT_TRUE(SceneManager::loadScene("First"));  // outside a frame: at once
    EXPECT_EQ(SceneManager::activeScene().name(), "First");
    ASSERT_NE(GameObject::find("InFirst"), nullptr);
    GameObject* keep = w.create("Keep");
    keep->addComponent<Counted>();
    dontDestroyOnLoad(keep);

    struct Loader : Cloneable<Loader> {
        void update() override {
            // The first step runs as frame 1, so the request falls in the second step.
            if (Time::frameCount() == 2) SceneManager::loadScene("Second");
        }
    };
    keep->addComponent<Loader>();
    w.step();
    EXPECT_NE(GameObject::find("InFirst"), nullptr);
    w.step();  // requested in this frame's update, done at its end
    EXPECT_EQ(GameObject::find("InFirst"), nullptr);
    EXPECT_NE(GameObject::find("InSecond"), nullptr);
    EXPECT_NE(GameObject::find("Keep"), nullptr);
    // Two Counted components exist, on InFirst and on Keep; the kept one must not add to the
    // tally.
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_FALSE(SceneManager::loadScene("Nowhere"));
    EXPECT_TRUE(w.logContains("Scene 'Nowhere' is not registered"));
}

TEST(SceneTest, AsyncLoadReportsProgressOverFrames) {
    SceneManager::registerSteppedScene("Stepped", [](Scene&) -> Generator<float> {
        GameObject::create("Step0");
        // Two yields cut the build into three slices, hence at least three progress samples below.
        co_yield 0.25f;
        GameObject::create("Step1");
        co_yield 0.75f;
        GameObject::create("Step2");
    });
    test::TestWorld w;
    auto op = SceneManager::loadSceneAsync("Stepped");
    ASSERT_TRUE(op);
    bool completed = false;
    op->completed.addListener([&] { completed = true; });
    std::vector<float> seen;
    // The cap of 10 frames turns a load that never finishes into a failed check instead of a hang.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        w.step();
        seen.push_back(op->progress());
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_GE(seen.size(), 3u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_NE(GameObject::find("Step2"), nullptr);
}
