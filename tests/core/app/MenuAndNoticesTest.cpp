/*
 * Covers the menu navigator and the two kinds of timed message, which differ in the clock they
 * follow: toasts run on real time and notices on game time. Each fixture builds its screen from a
 * template in the constructor and steps the world once, so the tests begin with started
 * components. They then call the components directly, sometimes through the hosts, and read the
 * result from active flags, texts and alpha.
 */
#include <string>
#include <vector>

#include "app/GameHosts.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "world/mapfile/MapLoadHost.h"
#include "ui/MenuNavigator.h"
#include "ui/ToastMessage.h"
#include "core/persistence/CloudSaveManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/ui/ScreenFixture.h"
#include "world/mapfile/WorldMapStore.h"

using engine::GameObject;

namespace {

class MenuNavigatorTest : public test::ScreenTest {
protected:
    // The two extra menus are plain empty objects; the navigator only needs their names and their
    // active flags.
    MenuNavigatorTest() {
        make(MenuNavigator::templatePath);
        nav = MenuNavigator::instance;
        for (const char* name : {"OptionsMenu", "ShopMenu"}) {
            GameObject* menu = world.create(name);
            nav->addMenu(menu);
        }
        world.step();
    }
    // Lists the names of the menus switched on, so comparing with a list of one name proves that
    // it is shown and that all others are hidden.
    std::vector<std::string> shownMenus() const {
        std::vector<std::string> out;
        for (auto& m : nav->menus)
            if (m->activeSelf()) out.push_back(m->name());
        return out;
    }
    MenuNavigator* nav = nullptr;
};

TEST_F(MenuNavigatorTest, ExactlyOneMenuIsShownByName) {
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->actual, "MainMenu") << "the main menu when it starts";
    EXPECT_EQ(shownMenus(), std::vector<std::string>{"MainMenu"});

    EXPECT_TRUE(nav->go("OptionsMenu"));
    EXPECT_EQ(shownMenus(), std::vector<std::string>{"OptionsMenu"});
    EXPECT_EQ(nav->actual, "OptionsMenu");
    nav->go("MainMenu");
    // Going to the menu already shown must leave it on, not toggle it off.
    nav->go("MainMenu");
    EXPECT_EQ(shownMenus(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(nav->getMenu("ShopMenu")->name(), "ShopMenu");
    EXPECT_EQ(nav->getMenu("Nope"), nullptr);

    // An unknown name leaves every menu hidden and none named.
    EXPECT_FALSE(nav->go("MapMenu"));
    EXPECT_TRUE(shownMenus().empty());
    EXPECT_EQ(nav->actual, "");
    EXPECT_TRUE(world.logContains("No menu named 'MapMenu'"));

    // A menu added later replaces one of the same name and is found by the next lookup.
    GameObject* map = world.create("MapMenu");
    nav->addMenu(map);
    // The new object was active until now; adding it as a menu hides it until someone goes there.
    EXPECT_FALSE(map->activeSelf());
    // The same name failed a moment ago, so a failed lookup must not be remembered.
    EXPECT_TRUE(nav->go("MapMenu"));
    EXPECT_EQ(shownMenus(), std::vector<std::string>{"MapMenu"});
    nav->go("MainMenu");
    // The button sits on an unrelated object and is given no reference, yet it must reach the
    // navigator.
    world.create("MapButton")->addComponent<MapMenuButton>()->goMap();
    EXPECT_EQ(nav->actual, "MapMenu");

    nav->hideAllMenus();
    EXPECT_TRUE(shownMenus().empty());
    EXPECT_EQ(nav->actual, "");
}

TEST_F(MenuNavigatorTest, OneControlLayoutAtATime) {
    GameObject* onFoot = nav->playerInputView.get();
    GameObject* driving = nav->vehicleInputView.get();
    ASSERT_TRUE(onFoot && driving);
    // Neither layout is on until one is asked for.
    EXPECT_FALSE(onFoot->activeSelf() || driving->activeSelf());
    nav->showVehicleInput();
    EXPECT_TRUE(driving->activeSelf());
    EXPECT_FALSE(onFoot->activeSelf());
    nav->showPlayerInput();
    EXPECT_TRUE(onFoot->activeSelf());
    EXPECT_FALSE(driving->activeSelf());
    nav->hideInputViews();
    EXPECT_FALSE(onFoot->activeSelf() || driving->activeSelf());
}

class NoticeTest : public test::ScreenTest {
protected:
    NoticeTest() {
        make(ToastMessage::templatePath);
        world.step();
        toast = ToastMessage::instance;
        notice = TimedNotice::instance;
    }
    float alpha() const { return toast->view->alpha(); }
    ToastMessage* toast = nullptr;
    TimedNotice* notice = nullptr;
};

TEST_F(NoticeTest, AToastFadesInRealTimeWhileTheGameIsPaused) {
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->isShown());
    // With game time stopped, the toast can only run out if it counts unscaled time.
    engine::Time::setTimeScale(0.0f);
    const float gameTime = engine::Time::time();
    toast->fadeDuration = 0.5f;
    toast->showToast("Saved", 2.0f);
    EXPECT_EQ(toast->text->text(), "Saved");
    const double shownAt = engine::Time::unscaledTimeAsDouble();
    // Steps whole frames until t seconds after the toast was shown, always measured from shownAt
    // and not from the previous call. The small margin keeps rounding from adding a frame.
    auto until = [&](double t) {
        while (engine::Time::unscaledTimeAsDouble() - shownAt < t - 1e-6) world.step();
    };
    until(1.99);
    EXPECT_TRUE(toast->isShown());
    EXPECT_EQ(alpha(), 1.0f) << "fully visible for its seconds";
    // After 2 full seconds the fade takes 0.5 more, so at 2.25 half of it is left and alpha is
    // 0.5. At 2.49 it is 0.01 / 0.5 = 0.02, and past 2.5 the toast is off.
    until(2.25);
    EXPECT_NEAR(alpha(), 0.5f, 0.02f);
    until(2.49);
    EXPECT_TRUE(toast->isShown());
    EXPECT_LT(alpha(), 0.05f);
    until(2.52);
    EXPECT_FALSE(toast->isShown()) << "off on the first frame after the fade";
    EXPECT_EQ(engine::Time::time(), gameTime) << "game time stood still throughout";

    // A new toast replaces the one shown; the cloud save's and the map store's go here too.
    toast->showToast("First", 5.0f);
    world.stepSeconds(4.9);
    installGameHosts();
    host<ProfileHost>().showToast("Uploaded", 1.0f);
    EXPECT_EQ(toast->text->text(), "Uploaded");
    // 1.2 seconds is 0.2 into the fade of a toast shown for 1, so it is still on but no longer at
    // full alpha. The next toast arrives mid-fade and must start at full alpha again.
    world.stepSeconds(1.2);
    EXPECT_TRUE(toast->isShown());
    EXPECT_LT(alpha(), 1.0f);
    host<MapLoadHost>().showToast("Save successful!", 5.0f);
    EXPECT_EQ(toast->text->text(), "Save successful!");
    EXPECT_EQ(alpha(), 1.0f);
    // The time scale is global, so it is put back to normal at the end.
    engine::Time::setTimeScale(1.0f);
}

TEST_F(NoticeTest, ANoticeCountsGameTime) {
    ASSERT_NE(notice, nullptr);
    GameObject* view = notice->view.get();
    notice->showFor(true, 15.0f);
    world.stepSeconds(14.9);
    EXPECT_TRUE(view->activeSelf());
    // At this point 0.1 seconds are left. The 5 seconds with the scale at 0 must not use them up,
    // and the 0.2 after it do, at 15.1 seconds of game time.
    engine::Time::setTimeScale(0.0f);
    world.stepSeconds(5.0);
    EXPECT_TRUE(view->activeSelf()) << "it waits while game time stands still";
    engine::Time::setTimeScale(1.0f);
    world.stepSeconds(0.2);
    EXPECT_FALSE(view->activeSelf());

    notice->showFor(true, 10.0f);
    world.step();
    // With false the duration plays no part, and the notice still running from the call above is
    // cut short.
    notice->showFor(false, 10.0f);
    EXPECT_FALSE(view->activeSelf()) << "hidden at once";
}

}  // namespace
