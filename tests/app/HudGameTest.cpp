// The head-up display in the running game: what it shows of the truck and the bus from their state
// stores while the player drives them (scripted keys), money, clock and level, the eyelids of a tired
// driver, the pause menu with its time lock and seat pad, and the rating prompt at level 3.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameApp.h"
#include "career/ExperienceLevels.h"
#include "career/MoneyRegistry.h"
#include "core/persistence/GameSettings.h"
#include "core/persistence/ObjectStateStore.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/services/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "environment/GameClock.h"
#include "environment/SleepMeter.h"
#include "tests/app/GameFixture.h"
#include "tests/support/UiDriver.h"
#include "ui/FillBar.h"
#include "ui/LevelViews.h"
#include "ui/MenuNavigator.h"
#include "ui/PauseScreens.h"
#include "ui/hud/FatigueBlinkOverlay.h"
#include "ui/hud/HudIndicatorPanel.h"
#include "ui/hud/SeatPositionPad.h"
#include "ui/hud/VehicleStateViews.h"

using engine::GameObject;
using engine::KeyCode;

namespace {

// A null result is read throughout these tests as "not on the display", whether the object is
// hidden or absent.
engine::GameObject* find(const std::string& path) { return test::UiDriver::find(path); }
// A missing object or one without a Text yields a marker string holding the path, so a failed
// comparison names the place looked for instead of dereferencing null.
std::string textAt(const std::string& path) {
    GameObject* g = find(path);
    engine::Text* t = g ? g->getComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<none at " + path + ">";
}
// A lamp counts as lit when its Lit child can be found. A misspelt lamp name therefore reads as
// unlit, so an expectation that a lamp is dark means more when the same name is also seen lit.
bool lit(const std::string& lamp) { return find("Hud/Cluster/Lamps/" + lamp + "/Lit") != nullptr; }

// What the cluster shows equals what the driven vehicle's store says.
void expectClusterFollows(DrivableVehicle* v) {
    // A failing ASSERT leaves this helper but not the test that called it, so the caller runs on
    // with the failure recorded.
    ASSERT_EQ(DrivableVehicle::actual, v);
    ObjectStateStore* st = v->s.get();
    ASSERT_NE(st, nullptr);
    // The fallback "?" makes a store without the key fail the comparison unless the cluster shows
    // the same mark. For the lamps below, a missing key counts as off.
    EXPECT_EQ(textAt("Hud/Cluster/Speed"), st->getString("SpeedText", "?"));
    EXPECT_EQ(textAt("Hud/Cluster/Gear"), st->getString("GearText", "?"));
    EXPECT_EQ(lit("Engine"), st->getBool("On", false));
    EXPECT_EQ(lit("HandBrake"), st->getBool("HandBrakeLight", false));
    EXPECT_EQ(lit("Brake"), st->getBool("breaking", false));
    EXPECT_EQ(lit("Lights"), st->getBool("HalfLight", false));
    EXPECT_EQ(lit("Left"), st->getBool("RepeatLeftArrowLight", false));
    auto* fuel = find("Hud/Indicators/Fuel")->getComponent<FuelBar>();
    // The bar may differ from the true tank fraction by up to one of its steps, so the tolerance
    // is one step's share of the full bar.
    EXPECT_NEAR(fuel->barView->value(), v->getFuel() / v->maxFuel, 1.0f / FuelBar::steps);
}

TEST(HudGameTest, TheDisplayShowsTheDrivenTruckAndBusFromTheirStateStores) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    g.w().step(5);
    ASSERT_NE(HudIndicatorPanel::instance, nullptr);

    // On foot: money, clock, level and fatigue; no cluster, no fuel.
    EXPECT_EQ(find("Hud/Cluster"), nullptr);
    EXPECT_EQ(find("Hud/Indicators/Fuel"), nullptr);
    ASSERT_NE(find("Hud/Indicators/Background"), nullptr);
    // The expected text goes through the game's own formatter, so this checks that the right
    // amount reaches the display, not how money is written.
    EXPECT_EQ(textAt("Hud/Indicators/Money/Text"),
              MoneyRegistry::formatMoney(static_cast<float>(MoneyRegistry::instance->getMoney(MoneyType::Money).value()), true));
    EXPECT_EQ(textAt("Hud/Indicators/Clock/Text"), GameClock::formatTime(GameClock::instance->getTime()));
    ASSERT_NE(ExperienceLevels::instance, nullptr);
    EXPECT_EQ(textAt("Hud/Indicators/Level/LevelText"), std::to_string(ExperienceLevels::instance->getLevel()));
    // The label joins the current and the needed experience with a slash, so 30 of 100 would read
    // "30/100".
    EXPECT_EQ(textAt("Hud/Indicators/Level/XpText"), std::to_string(ExperienceLevels::instance->getXp()) + "/" +
                                                         std::to_string(ExperienceLevels::instance->xpForNextLevel()));
    // A single frame follows the payment, so the display has to pick up a changed balance within
    // that frame.
    MoneyRegistry::instance->getMoney(MoneyType::Money).earn(1234);
    g.w().step();
    EXPECT_EQ(textAt("Hud/Indicators/Money/Text"),
              MoneyRegistry::formatMoney(static_cast<float>(MoneyRegistry::instance->getMoney(MoneyType::Money).value()), true));

    // In the truck: the cluster follows its store through start, hand brake, throttle and brake.
    DrivableVehicle* truck = test::Game::truck();
    ASSERT_NE(truck, nullptr);
    truck->enterAsPlayer();
    g.w().step(3);
    ASSERT_NE(find("Hud/Cluster"), nullptr);
    ASSERT_NE(find("Hud/Indicators/Fuel"), nullptr);
    expectClusterFollows(truck);
    // The helper compares display and store, which could agree on a wrong value. Fixed
    // expectations like this one pin the actual state at each stage of the drive.
    EXPECT_FALSE(lit("Engine"));

    g.tap(KeyCode::I);
    // The engine need not run as soon as the key is tapped, so the test waits for it before
    // reading the lamps.
    ASSERT_TRUE(g.waitFor([&] { return truck->engineRunning(); }, 60.0));
    g.w().step(2);
    EXPECT_TRUE(lit("Engine"));
    EXPECT_TRUE(lit("HandBrake")) << "a parked truck holds its hand brake";
    expectClusterFollows(truck);
    // No extra frames are stepped after this tap or the next, so the lamps must already have
    // changed when tap returns.
    g.tap(KeyCode::Space);
    EXPECT_FALSE(lit("HandBrake"));
    g.tap(KeyCode::L);
    EXPECT_TRUE(lit("Lights"));

    // The throttle is held down, not tapped, because the truck has to keep accelerating over many
    // frames. It stays down until the throttle bar has been read below.
    g.w().input().pressKey(KeyCode::W);
    ASSERT_TRUE(g.waitFor([&] { return truck->s->getFloat("Speed", 0) > 12.0f; }, 60.0)) << "the truck drives off";
    expectClusterFollows(truck);
    // Rules out the case in which cluster and store agree merely because both still stand at zero.
    // The unit sits on its own line of the same text.
    EXPECT_NE(textAt("Hud/Cluster/Speed"), "0\nKm/h");
    EXPECT_GT(find("Hud/Cluster")->getComponent<VehicleStateBar>()->bar->value(), 0.5f) << "the throttle bar";
    // W is let go before S goes down, so throttle and brake are not held together while the brake
    // lamp is checked.
    g.w().input().releaseKey(KeyCode::W);
    g.w().input().pressKey(KeyCode::S);
    g.w().step(3);
    EXPECT_TRUE(lit("Brake"));
    expectClusterFollows(truck);
    g.w().input().releaseKey(KeyCode::S);
    g.w().step(3);
    EXPECT_FALSE(lit("Brake"));
    // Setting the tank directly avoids driving it down. The helper call below then checks the fuel
    // bar at the new level as well.
    truck->setFuel(20.0f);  // litres: under the lamp's 40
    g.w().step(2);
    EXPECT_TRUE(lit("LowFuel"));
    expectClusterFollows(truck);

    // The bus: out of the truck, into a city bus; the display reads the bus's own store.
    g.tap(KeyCode::Return);
    ASSERT_EQ(DrivableVehicle::actual, nullptr);
    g.w().step(2);
    EXPECT_EQ(find("Hud/Cluster"), nullptr);
    // The offset follows the truck's own right-hand side, so the bus appears 8 units beside it and
    // 1 unit up whichever way the truck faces.
    engine::Vector3 at = truck->transform()->position() + truck->transform()->right() * 8.0f + engine::Vector3(0, 1.0f, 0);
    ASSERT_NE(GameApp::instance->spawnResource("Vehicles/Parts/CityBus", at, truck->transform()->rotation()), nullptr);
    g.w().step(5);
    DrivableVehicle* bus = nullptr;
    // Takes the last vehicle found that is not the truck, which identifies the bus as long as
    // these two are the vehicles in the scene.
    for (DrivableVehicle* v : engine::findObjectsOfType<DrivableVehicle>())
        if (v != truck) bus = v;
    ASSERT_NE(bus, nullptr);
    bus->enterAsPlayer();
    g.w().step(3);
    expectClusterFollows(bus);
    EXPECT_FALSE(lit("Engine")) << "the bus's engine is off, whatever the truck's";
    // The truck was left with its engine running and 20 litres in the tank, so a display still
    // bound to the truck's store would fail on these two lamps.
    EXPECT_FALSE(lit("LowFuel")) << "the bus has its own tank";
    g.tap(KeyCode::I);
    ASSERT_TRUE(g.waitFor([&] { return bus->engineRunning(); }, 60.0));
    g.w().step(2);
    expectClusterFollows(bus);
    EXPECT_TRUE(lit("Engine"));
}

TEST(HudGameTest, TheEyelidsBlinkWhenTheDriverIsTiredAndRestAfterSleep) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    auto* eyes = find("Hud/Fatigue")->getComponent<FatigueBlinkOverlay>();
    ASSERT_NE(eyes, nullptr);
    ASSERT_NE(SleepMeter::instance, nullptr);
    // The meter's value selects the stage: 0.5 gives -1, meaning no blinking, 1.05 further down is
    // in the first stage, and 1.9 gives index 2.
    SleepMeter::instance->setSleep(0.5f);
    g.w().stepSeconds(3.0);
    EXPECT_EQ(eyes->targetStage(), -1);
    EXPECT_FLOAT_EQ(eyes->lidHeight(), 0.0f);

    SleepMeter::instance->setSleep(1.9f);  // stage 2 of 3
    g.w().step(2);
    EXPECT_EQ(eyes->targetStage(), 2);
    bool closing = false;
    // Blinks come at intervals, so a look at one moment could fall between two of them. Up to 1200
    // single frames are tried, ending at the first with the lids more than 10 down.
    for (int i = 0; i < 60 * 20 && !closing; ++i) {
        g.w().step();
        closing = eyes->lidHeight() > 10.0f;
    }
    EXPECT_TRUE(closing) << "a tired driver's eyes close now and then";

    SleepMeter::instance->sleep();
    // The sleep may have begun in the middle of a blink, so the lids get time to open fully before
    // their height is compared with zero.
    g.w().stepSeconds(4.0);
    EXPECT_EQ(eyes->targetStage(), -1);
    EXPECT_FLOAT_EQ(eyes->lidHeight(), 0.0f);
    SleepMeter::instance->setSleep(1.05f);  // the first stage, which has a single blink
    for (int i = 0; i < 60 * 15; ++i) {
        g.w().step();
        // With a single blink in the stage, an index of 1 or more is already out of range, so the
        // index has to be valid in each of the 900 frames. The max keeps the stage lookup itself
        // valid while no stage is shown and shownStage is negative.
        ASSERT_LT(eyes->blinkIndex(), static_cast<int>(eyes->stages[static_cast<size_t>(std::max(0, eyes->shownStage()))].blinks.size()));
    }
}

TEST(HudGameTest, ThePauseMenuStopsGameTimeSavesAndMovesTheSeat) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    g.w().step(3);
    test::UiDriver ui(g.w());
    GameClock* clock = GameClock::instance;
    ASSERT_NE(clock, nullptr);

    ASSERT_TRUE(ui.click("Hud/Pause"));
    g.w().step();
    ASSERT_TRUE(MenuNavigator::instance->isShown(PauseMenu::menuName));
    EXPECT_EQ(find("Hud/Pause"), nullptr) << "the pause button belongs to the game view";
    EXPECT_EQ(find("Hud/PauseMenu/Seat"), nullptr) << "no seat to move on foot";
    // Read after the menu is up, so time that passed before the pause does not count. The same
    // value serves later to show that the clock has moved on.
    const double paused = clock->getTime();
    g.w().stepSeconds(3.0);
    EXPECT_DOUBLE_EQ(clock->getTime(), paused) << "game time stands while paused";

    // Save writes the profile file.
    ProfileManager* profiles = ProfileManager::instance;
    ASSERT_NE(profiles, nullptr);
    ProfileStore* profile = ProfileManager::currentStore();
    ASSERT_NE(profile, nullptr);
    // Marks the live store with a value that differs from the fallback 0 used when reading back.
    profile->setInt("HudTestMark", 7);
    ASSERT_TRUE(ui.click("Hud/PauseMenu/Save"));
    g.w().step(5);
    // A second store opened on the same folder has to get the mark from disk. Asking the live
    // store would prove nothing, since it holds the 7 in memory anyway.
    auto reread = std::make_shared<ProfileStore>(profile->folder);
    EXPECT_EQ(reread->getInt("HudTestMark", 0), 7) << "saved to the file";

    // Escape (the resume button's key) goes back to the game; time runs again.
    g.tap(KeyCode::Escape);
    EXPECT_TRUE(MenuNavigator::instance->isShown(MenuNavigator::mainMenu));
    g.w().stepSeconds(3.0);
    EXPECT_GT(clock->getTime(), paused);

    // Driving: the seat button shows; its pad stores the head position, held at the pad's edge.
    test::Game::truck()->enterAsPlayer();
    g.w().step(3);
    ASSERT_TRUE(ui.click("Hud/Pause"));
    g.w().step(2);
    ASSERT_NE(find("Hud/PauseMenu/Seat"), nullptr);
    // The seat button alone is visible at first; its panel appears after the click.
    EXPECT_EQ(find("Hud/PauseMenu/SeatPanel"), nullptr);
    ASSERT_TRUE(ui.click("Hud/PauseMenu/Seat"));
    g.w().step();
    GameObject* pad = find("Hud/PauseMenu/SeatPanel/Pad");
    ASSERT_NE(pad, nullptr);
    engine::Vector2 centre = test::UiDriver::screenCentre(pad);
    // The drag runs 2000 pixels straight to the right, far past the pad. The centre stands for 0
    // and the edge for 1, so x must stop at 1 while y stays near 0.
    ui.drag(centre, centre + engine::Vector2(2000.0f, 0.0f));
    EXPECT_FLOAT_EQ(GameSettings::instance->getFloat(SeatPositionPad::seatX, 0.0f), 1.0f) << "beyond the right edge";
    EXPECT_NEAR(GameSettings::instance->getFloat(SeatPositionPad::seatY, 0.0f), 0.0f, 0.05f);
    ASSERT_TRUE(ui.click("Hud/PauseMenu/Resume"));
    g.w().step();
    EXPECT_TRUE(MenuNavigator::instance->isShown(MenuNavigator::mainMenu));
}

TEST(HudGameTest, ReachingLevelThreeAsksForARatingOnce) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    g.w().step(3);
    ExperienceLevels* levels = ExperienceLevels::instance;
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(RateAppPrompt::instance, nullptr);
    EXPECT_FALSE(RateAppPrompt::instance->shown());
    // Enough experience for levels 0 and 1 is added in one call. The level is asserted after each
    // grant, so a changed experience table shows up there and not as a prompt failure.
    levels->addXp(levels->xpForLevel(0) + levels->xpForLevel(1));
    ASSERT_EQ(levels->getLevel(), 2);
    EXPECT_FALSE(RateAppPrompt::instance->shown());
    levels->addXp(levels->getXp() + levels->xpForLevel(2));
    ASSERT_EQ(levels->getLevel(), 3);
    // No frame is stepped between the grant and this check: the prompt has to react to the level
    // change within the call.
    EXPECT_TRUE(RateAppPrompt::instance->shown());
    g.w().step(2);
    EXPECT_EQ(textAt("Hud/Indicators/Level/LevelText"), "3");

    std::vector<std::string> opened;
    // The replacement launcher records the last argument, which is the address, and reports
    // success, so no browser is started.
    engine::Platform::setUrlLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    test::UiDriver ui(g.w());
    ASSERT_TRUE(ui.click("Hud/RateApp/Screen/Panel/Yes"));
    // The launcher refers to the local list, so it is removed before that list goes out of scope.
    engine::Platform::setUrlLauncher(nullptr);
    EXPECT_FALSE(RateAppPrompt::instance->shown());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), "https://openhaul.org/store/org.openhaul.game") << "the built-in settings' store page";
    EXPECT_TRUE(ProfileManager::currentStore()->getBool(RateAppPrompt::profileKey, false));
    // Sets the level that raised the prompt once more. The answer kept in the profile must now
    // hold it back.
    levels->setLevel(3);
    EXPECT_FALSE(RateAppPrompt::instance->shown()) << "answered: never again";

    // A lock for level 5 shows at level 3; none is needed for level 0.
    GameObject* lockObject = g.w().create("Lock");
    auto* lock = lockObject->addComponent<LevelLockView>();
    GameObject* lockView = g.w().create("LockView");
    // The view is assigned before a level is set, because setRequiredLevel shows or hides it at
    // once, without a frame in between.
    lock->view = lockView;
    lock->setRequiredLevel(5);
    EXPECT_TRUE(lockView->activeSelf());
    EXPECT_FALSE(lock->isUnlocked());
    // The player is at level 3, so this is the boundary: a level equal to the requirement unlocks.
    lock->setRequiredLevel(3);
    EXPECT_FALSE(lockView->activeSelf());
    EXPECT_TRUE(lock->isUnlocked());
    lock->setRequiredLevel(0);
    EXPECT_FALSE(lockView->activeSelf());
    EXPECT_TRUE(lock->isUnlocked());
}

}  // namespace
