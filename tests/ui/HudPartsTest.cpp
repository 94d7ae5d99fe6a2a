// The head-up display's parts on their own: state lamps and bars of a driven vehicle, the sections
// that screens ask for, the fuel steps, the eyelids' stages, the rating prompt and the level views.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/persistence/GameSettings.h"
#include "core/persistence/ObjectStateStore.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/services/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/FillBar.h"
#include "ui/LevelViews.h"
#include "ui/PauseScreens.h"
#include "ui/SmallComponents.h"
#include "ui/hud/FatigueBlinkOverlay.h"
#include "ui/hud/HudIndicatorPanel.h"
#include "ui/hud/SeatPositionPad.h"
#include "ui/hud/VehicleStateViews.h"
#include "vehicles/unit/DrivableVehicle.h"

using engine::GameObject;

namespace {

// A vehicle that counts as driven: a bare unit with a state store, never woken.
class HudPartsTest : public test::ScreenTest {
protected:
    // The object is switched off before the components go on, which is what keeps the vehicle from
    // waking. Its store and the static pointer to the driven vehicle are therefore set by hand.
    HudPartsTest() {
        GameObject* o = world.create("Vehicle");
        o->setActive(false);
        store = o->addComponent<ObjectStateStore>();
        vehicle = o->addComponent<DrivableVehicle>();
        vehicle->s = store;
        DrivableVehicle::actual = vehicle;
    }
    // The pointer is static and outlives the fixture, so it is cleared to keep a later test from
    // finding a vehicle that is gone.
    ~HudPartsTest() override { DrivableVehicle::actual = nullptr; }

    // Builds a background image with a child image as the fill and links the two by hand. Tests
    // read the result through value(), not through the size of the image.
    FillBar* bar(const char* name) {
        engine::Image* back = engine::UIFactory::createImage(canvas()->transform(), name, {1, 1, 1, 1}, {100, 10});
        engine::Image* fill = engine::UIFactory::createImage(back->transform(), "Fill", {1, 1, 1, 1}, {100, 10});
        auto* b = back->gameObject()->addComponent<FillBar>();
        b->fill = fill;
        return b;
    }
    // Made on first use and then shared, so the parts of one test sit on the same canvas and tests
    // without images make none.
    GameObject* canvas() {
        if (!canvas_) canvas_ = engine::UIFactory::createCanvas("Canvas")->gameObject();
        return canvas_;
    }

    ObjectStateStore* store = nullptr;
    DrivableVehicle* vehicle = nullptr;
    GameObject* canvas_ = nullptr;
};

// Runs one lamp through type and comparison pairs by way of frames, then asks holds() directly for
// the cases where no frame is needed.
TEST_F(HudPartsTest, StateViewsCompareTheDrivenVehiclesValue) {
    auto* view = world.create("Lamp")->addComponent<VehicleStateView>();
    GameObject* lit = world.create("Lit");
    view->view = lit;
    view->state = "Mode";
    struct Case {
        StateValueType type;
        StateComparison comp;
        std::vector<int> shownAt, hiddenAt;
    };
    // The number to compare with is not set in this test, and the table fits a default of 1:
    // GreaterEqual shows at 1 and 2 and hides at 0, while Less shows at 0 and -4 and hides at 1.
    const Case cases[] = {
        {StateValueType::Int, StateComparison::GreaterEqual, {1, 2}, {0}},
        {StateValueType::Int, StateComparison::NotEqual, {0, 2}, {1}},
        {StateValueType::Int, StateComparison::Less, {0, -4}, {1, 2}},
        {StateValueType::Float, StateComparison::LessEqual, {0, 1}, {2}},
        {StateValueType::Float, StateComparison::Greater, {2}, {0, 1}},
    };
    for (const Case& c : cases) {
        view->type = c.type;
        view->comp = c.comp;
        // The showing values come first and the hiding ones after them, so within each case the
        // lamp has to go off again and cannot pass by staying as it was.
        for (bool shown : {true, false})
            for (int v : shown ? c.shownAt : c.hiddenAt) {
                // The value is written under the same name as an int and as a float, so one loop
                // serves both types whichever of the two the view reads.
                store->setInt("Mode", v);
                store->setFloat("Mode", static_cast<float>(v));
                world.step();
                EXPECT_EQ(lit->activeSelf(), shown) << int(c.type) << "/" << int(c.comp) << " at " << v;
            }
    }

    // Bool and String know only equality: "less" never holds, "not equal" does when they differ.
    view->state = "Text";
    view->type = StateValueType::String;
    view->valueString = "b";
    // "a" sorts before "b", so an ordering of the strings would make Less and LessEqual hold. The
    // loop below shows that they don't.
    store->setString("Text", "a");
    for (StateComparison c : {StateComparison::Less, StateComparison::Greater, StateComparison::LessEqual}) {
        view->comp = c;
        EXPECT_FALSE(view->holds(*store)) << int(c);
    }
    view->comp = StateComparison::NotEqual;
    EXPECT_TRUE(view->holds(*store));
    view->type = StateValueType::Bool;
    view->comp = StateComparison::Equal;
    view->state = "absent";
    EXPECT_FALSE(view->holds(*store)) << "an absent bool reads false, compared with true";
    // A number outside the cases used above, cast to the enum. With such a type Equal fails and
    // NotEqual holds, whatever the store contains.
    view->type = static_cast<StateValueType>(7);
    EXPECT_FALSE(view->holds(*store));
    view->comp = StateComparison::NotEqual;
    EXPECT_TRUE(view->holds(*store)) << "an unknown type is unequal";

    // Nobody driving: the lamp keeps what it showed.
    view->type = StateValueType::Int;
    view->state = "Mode";
    view->comp = StateComparison::Equal;
    store->setInt("Mode", 1);
    world.step();
    ASSERT_TRUE(lit->activeSelf());
    DrivableVehicle::actual = nullptr;
    // 0 would fail the Equal comparison with 1, so a lamp that is still lit after the step shows
    // that the view left it alone without a driven vehicle.
    store->setInt("Mode", 0);
    world.step();
    EXPECT_TRUE(lit->activeSelf());
}

// The bar is redrawn only when the whole step changes, and it then takes the exact share of fuel,
// not the step's. With a tank of 200, 102 is 0.51, which times 50 is 25.5 and so step 25; the bar
// reads 0.51 and not 0.50.
TEST_F(HudPartsTest, TheFuelBarMovesInFiftiethsAndTheStateBarFollowsItsFloat) {
    auto* fuel = world.create("Fuel")->addComponent<FuelBar>();
    fuel->barView = bar("FuelBar");
    vehicle->maxFuel = 200.0f;
    store->setFloat("Fuel", 102.0f);  // 51 %: step 25
    world.step();
    EXPECT_EQ(fuel->shownStep(), 25);
    EXPECT_NEAR(fuel->barView->value(), 0.51f, 1e-6f);
    // 101 of 200 is 0.505, or 25.25 fiftieths. The step is the same as before, so the bar must
    // keep the older 0.51.
    store->setFloat("Fuel", 101.0f);  // still step 25: the bar stays
    world.step();
    EXPECT_NEAR(fuel->barView->value(), 0.51f, 1e-6f);
    // 98 of 200 is 24.5 fiftieths, which is cut to 24. The step has changed, so the bar takes the
    // new share.
    store->setFloat("Fuel", 98.0f);  // 49 %: step 24
    world.step();
    EXPECT_EQ(fuel->shownStep(), 24);
    EXPECT_NEAR(fuel->barView->value(), 0.49f, 1e-6f);

    fuel->press();  // not a developer run: nothing
    EXPECT_FLOAT_EQ(store->getFloat("Fuel", 0), 98.0f);

    auto* thrust = world.create("Thrust")->addComponent<VehicleStateBar>();
    thrust->state = "thrust";
    thrust->bar = bar("ThrustBar");
    store->setFloat("thrust", 0.4f);
    world.step();
    EXPECT_NEAR(thrust->bar->value(), 0.4f, 1e-6f);
    // A state may go beyond the bar's range; 3.0 reads back as a full bar of 1.0.
    store->setFloat("thrust", 3.0f);
    world.step();
    EXPECT_FLOAT_EQ(thrust->bar->value(), 1.0f);
}

// Two screens with different wishes show that a section follows the union of the enabled ones,
// while the fuel view follows the driven vehicle.
TEST_F(HudPartsTest, ASectionShowsWhileAnyEnabledScreenAsksForIt) {
    GameObject* panelObject = world.create("Panel");
    // The panel stays off while its background and views are filled in, so it wakes with the lists
    // complete.
    panelObject->setActive(false);
    auto* panel = panelObject->addComponent<HudIndicatorPanel>();
    GameObject* background = world.create("Background");
    panel->background = background;
    for (const char* n : {"Money", "Clock", "Level", "Sleep", "Fuel"}) panel->views.emplace_back(world.create(n));
    panelObject->setActive(true);
    world.step();
    EXPECT_FALSE(panel->getView("Money")->activeSelf()) << "no screen asks for anything";
    EXPECT_TRUE(panel->getView("Fuel")->activeSelf()) << "a vehicle is driven";

    auto* first = world.create("A")->addComponent<HudSectionsVisibility>();
    auto* second = world.create("B")->addComponent<HudSectionsVisibility>();
    // The flag is changed while the component is off, so the request that comes with enabling
    // already leaves money out.
    second->setEnabled(false);
    second->showMoney = false;
    second->setEnabled(true);
    // The first screen still asks for money, so the second one's refusal does not hide it. No step
    // comes before these checks: sections follow enabling and disabling at once.
    EXPECT_TRUE(panel->getView("Money")->activeSelf());
    EXPECT_TRUE(background->activeSelf());
    first->setEnabled(false);
    EXPECT_FALSE(panel->getView("Money")->activeSelf()) << "the screen that asked for money is gone";
    EXPECT_TRUE(panel->getView("Clock")->activeSelf());
    second->setEnabled(false);
    // The fuel view, unlike the sections, is checked only after a frame, once no vehicle is
    // driven.
    DrivableVehicle::actual = nullptr;
    world.step();
    EXPECT_FALSE(panel->getView("Fuel")->activeSelf());
    // With no screen asking and no vehicle driven, nothing is left to stand on the background, so
    // a refresh hides it.
    panel->refreshBackground();
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(panel->getView("Speed"), nullptr) << "an unknown section";
}

// Builds an overlay with one stage per entry, the entry being its number of blinks: {1, 3} gives a
// first stage with one blink and a second with three. Lids and stages are in place before the
// step, so the first frame finds them.
FatigueBlinkOverlay* overlayWith(test::TestWorld& world, std::vector<int> blinksPerStage) {
    GameObject* canvas = engine::UIFactory::createCanvas("Eyes")->gameObject();
    auto* overlay = canvas->addComponent<FatigueBlinkOverlay>();
    overlay->top = engine::UIFactory::createImage(canvas->transform(), "Top", {0, 0, 0, 1}, {100, 0});
    overlay->bottom = engine::UIFactory::createImage(canvas->transform(), "Bottom", {0, 0, 0, 1}, {100, 0});
    for (int n : blinksPerStage) {
        SleepObfusctionStage s;
        for (int i = 0; i < n; ++i) {
            // Curves and durations are parallel lists: each curve needs a duration at the same
            // index, so the two are pushed together.
            s.blinks.push_back(engine::AnimationCurve::linear(0, 1, 1, 1));  // closed through the blink
            s.blinkDuration.push_back(0.5f);
        }
        // With no variation the pause is a plain 0.2 seconds, which keeps the length of the waits
        // below predictable.
        s.interval = 0.2f;
        s.intervalVar = 0.0f;
        overlay->stages.push_back(s);
    }
    world.step();
    return overlay;
}

TEST_F(HudPartsTest, TheEyelidsPickTheirStageFromFatigue) {
    FatigueBlinkOverlay* eyes = overlayWith(world, {1, 1, 1});
    // The cases fit the level times the number of stages, cut to a whole number and held at the
    // last stage. With three stages 0.5 gives 1.5 and so stage 1, 0.99 gives 2.97 and so stage 2,
    // and 2.0 stays at 2. A level below zero means no stage, -1.
    const std::pair<float, int> cases[] = {{-0.3f, -1}, {0.0f, 0}, {0.5f, 1}, {0.99f, 2}, {2.0f, 2}};
    for (auto [level, stage] : cases) {
        eyes->setFatigueLevel(level);
        EXPECT_EQ(eyes->targetStage(), stage) << level;
    }
    eyes->setFatigueLevel(-0.3f);
    // A pause of 0.2 and a blink of 0.5 seconds make 0.7 together, so two seconds would hold more
    // than one blink if the eyes were tired.
    world.stepSeconds(2.0);
    EXPECT_FLOAT_EQ(eyes->lidHeight(), 0.0f) << "rested eyes stay open";
    eyes->setFatigueLevel(0.0f);
    bool closed = false;
    // The loop stops at the first closed frame, and its bound turns lids that never close into a
    // failed check instead of an endless run.
    for (int i = 0; i < 120 && !closed; ++i) {
        world.step();
        closed = eyes->lidHeight() > 400.0f;
    }
    EXPECT_TRUE(closed) << "a tired driver blinks";
}

// A stage with three blinks leaves its index behind; back at rest and then at the first stage (one
// blink) the index must point into that stage.
TEST_F(HudPartsTest, TheBlinkIndexStaysWithinTheStageAfterARest) {
    FatigueBlinkOverlay* eyes = overlayWith(world, {1, 3});
    // With two stages, 0.9 falls into the second one, index 1, which has the three blinks.
    eyes->setFatigueLevel(0.9f);
    bool lateBlink = false;
    // Waits for index 2, the last of the three blinks and the one furthest outside the first
    // stage's list. Leaving any earlier would not set up the case.
    for (int i = 0; i < 2000 && !lateBlink; ++i) {
        world.step();
        lateBlink = eyes->shownStage() == 1 && eyes->blinkIndex() == 2;
    }
    ASSERT_TRUE(lateBlink) << "the third blink of the second stage came up";
    // The eyes rest for a single frame and then go to the first stage, so an index left over from
    // the longer list would still be there if nothing reset it.
    eyes->setFatigueLevel(-1.0f);
    world.step();
    eyes->setFatigueLevel(0.0f);
    for (int i = 0; i < 120; ++i) {
        world.step();
        // The first stage has one blink, so 0 is the highest index that may be used; 2 would read
        // past the end of its lists. The check runs on each frame because the index may change on
        // any of them.
        ASSERT_LT(eyes->blinkIndex(), 1) << "frame " << i;
        ASSERT_EQ(eyes->shownStage(), 0);
    }
}

// Goes through "later" and then "yes", since only the second may write the profile flag that
// silences the prompt for good.
TEST_F(HudPartsTest, TheRatingPromptAsksUntilAcceptedAndOpensTheConfiguredStorePage) {
    GameObject* settings = world.create("Settings");
    settings->addComponent<GameSettings>();
    world.create("Profiles")->addComponent<ProfileManager>();
    // The current profile is set by hand before its store is asked for; the prompt's answer is
    // later read from that store.
    ProfileManager::instance->profile = ProfileManager::instance->getCurrentProfile();
    ProfileStore* profile = ProfileManager::currentStore();
    ASSERT_NE(profile, nullptr);
    GameObject* node = world.create("Rate");
    GameObject* screen = world.create("Screen");
    // The node is off while the screen is linked. Switching it on wakes the prompt with its screen
    // set, and the screen must then be hidden until show().
    node->setActive(false);
    auto* prompt = node->addComponent<RateAppPrompt>();
    prompt->screen = screen;
    node->setActive(true);
    EXPECT_FALSE(screen->activeSelf());

    std::vector<std::string> opened;
    // Stands in for the system's launcher: it keeps the last argument, which is the address, and
    // reports success, so no browser is started.
    engine::Platform::setUrlLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    prompt->show();
    EXPECT_TRUE(screen->activeSelf());
    prompt->later();
    EXPECT_FALSE(screen->activeSelf());
    // Putting it off stores nothing, so the next show() may ask again.
    EXPECT_FALSE(profile->getBool("RateApp", false));
    EXPECT_TRUE(opened.empty());

    // The {0} in the page setting is the place where the package id goes, so both settings have to
    // be there before yes() builds the address.
    GameSettings::instance->setValue("StorePage", std::string("https://example.org/apps/{0}"));
    GameSettings::instance->setValue("PackageId", std::string("org.example.haul"));
    prompt->show();
    prompt->yes();
    // The launcher is global and captures a local list by reference, so it is taken out before
    // that list goes.
    engine::Platform::setUrlLauncher(nullptr);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/apps/org.example.haul"});
    EXPECT_TRUE(profile->getBool("RateApp", false));
    prompt->show();
    EXPECT_FALSE(screen->activeSelf()) << "answered once: never again";
}

// A click plays the named sound, or the built-in "Click", as a one-shot source that goes when done.
TEST_F(HudPartsTest, AClickPlaysItsSoundOnce) {
    // This one leaves its sound unset and falls back to "Click". The names expected below show
    // that "Sounds/" is put in front of either name.
    auto* plain = world.create("Plain")->addComponent<ClickSound>();
    auto* horn = world.create("Horn")->addComponent<ClickSound>();
    horn->sound = "Vehicles/Horn";
    engine::PointerEventData e;
    for (ClickSound* c : {plain, horn}) c->onPointerClick(e);
    // The sound objects are named after their resource path.
    auto played = [] {
        std::vector<std::string> names;
        for (engine::AudioSource* a : engine::findObjectsOfType<engine::AudioSource>())
            if (a->isPlaying() && a->clip()) names.push_back(a->gameObject()->name());
        // Sorted so that the comparison does not depend on the order in which the sources are
        // found.
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(played(), (std::vector<std::string>{"Sounds/Click", "Sounds/Vehicles/Horn"}));
    world.stepSeconds(5.0);
    EXPECT_TRUE(played().empty()) << "the one-shot sources remove themselves";
}

// Checks how a stop picks among its three views and that a view toggle starts hidden and flips on
// each press.
TEST_F(HudPartsTest, RouteStopsAndViewToggles) {
    auto* stop = world.create("Stop")->addComponent<RouteStopItem>();
    GameObject* start = world.create("Start");
    GameObject* middle = world.create("Middle");
    GameObject* end = world.create("End");
    stop->startView = start;
    stop->view = middle;
    stop->endView = end;
    struct Case {
        int number;
        bool last, start, middle, end;
    };
    // Number 1 shows the start view and the last stop shows the end view, so a route of a single
    // stop shows both. The middle view is for stops that are neither. The same item is reused, so
    // views left on by the previous case must be switched off.
    for (const Case& c : {Case{1, true, true, false, true}, Case{1, false, true, false, false},
                          Case{2, false, false, true, false}, Case{3, true, false, false, true}}) {
        stop->setStop(c.number, c.last);
        EXPECT_EQ(start->activeSelf(), c.start) << c.number << c.last;
        EXPECT_EQ(middle->activeSelf(), c.middle) << c.number << c.last;
        EXPECT_EQ(end->activeSelf(), c.end) << c.number << c.last;
    }

    GameObject* panel = world.create("Panel");
    auto* toggle = world.create("Toggle")->addComponent<ViewToggleButton>();
    toggle->view = panel;
    world.step();
    EXPECT_FALSE(panel->activeSelf()) << "hidden at start";
    toggle->press();
    EXPECT_TRUE(panel->activeSelf());
    toggle->press();
    EXPECT_FALSE(panel->activeSelf());
}

// Covers small parts that copy a value between a setting and the scene; the settings object comes
// first because the parts read from it.
TEST_F(HudPartsTest, SettingSwitchesTogglesSlidersAndSiblingOrder) {
    world.create("Settings")->addComponent<GameSettings>();
    GameSettings* settings = GameSettings::instance;
    ASSERT_NE(settings, nullptr);

    auto* sw = world.create("Switch")->addComponent<OptionObjectSwitch>();
    GameObject* a = world.create("A");
    sw->option = "HudTestMode";
    // The object shows only while the setting equals this value: 0 hides it, 2 shows it on the
    // next frame.
    sw->value = 2;
    sw->os.emplace_back(a);
    world.step();
    EXPECT_FALSE(a->activeSelf()) << "the setting is 0 by default";
    settings->setValue("HudTestMode", 2);
    world.step();
    EXPECT_TRUE(a->activeSelf());

    auto* flip = world.create("Flip")->addComponent<OptionToggleButton>();
    flip->option = "HudTestFlag";
    engine::PointerEventData click;
    flip->onPointerClick(click);
    // The fallback is the opposite of what is expected, here and after the second click, so a
    // setting that was never written would fail the check.
    EXPECT_FALSE(settings->getBool("HudTestFlag", true)) << "true by default, so the first click turns it off";
    flip->onPointerClick(click);
    EXPECT_TRUE(settings->getBool("HudTestFlag", false));

    // The setting is written before the slider's first frame, which takes it over as 0.3. After
    // that the way is reversed, and moving the slider writes 0.8 back.
    settings->setValue("HudTestVolume", 0.3f);
    engine::Slider* slider = engine::UIFactory::createSlider(canvas()->transform(), "Volume");
    slider->gameObject()->addComponent<SettingSlider>()->option = "HudTestVolume";
    world.step();
    EXPECT_NEAR(slider->value(), 0.3f, 1e-6f);
    slider->setValue(0.8f);
    world.step();
    EXPECT_NEAR(settings->getFloat("HudTestVolume", 0.0f), 0.8f, 1e-6f);

    auto* group = world.create("Group")->addComponent<ToggleGroupIndex>();
    for (const char* n : {"T0", "T1", "T2"}) group->toggles.emplace_back(engine::UIFactory::createToggle(canvas()->transform(), n, n));
    // All are switched off first, so that the group has nothing selected and reports -1.
    for (auto& t : group->toggles) t->setIsOn(false);
    world.step();
    EXPECT_EQ(group->selected, -1);
    group->toggles[0]->setIsOn(true);
    group->toggles[1]->setIsOn(true);
    world.step();
    EXPECT_EQ(group->selected, 1) << "the last one that is on";

    GameObject* parent = world.create("Parent");
    GameObject* first = world.create("First");
    GameObject* second = world.create("Second");
    first->transform()->setParent(parent->transform());
    second->transform()->setParent(parent->transform());
    // The orders are the reverse of the order in which the children were added, so the indices
    // have to change: the higher order goes last.
    first->addComponent<SiblingOrder>()->order = 1;
    second->addComponent<SiblingOrder>()->order = 0;
    world.step();
    EXPECT_EQ(first->transform()->siblingIndex(), 1) << "drawn on top";
    // -1 is below the other child's 0. The order is picked up again on a later frame, so it may be
    // changed at run time.
    first->getComponent<SiblingOrder>()->order = -1;
    world.step();
    EXPECT_EQ(first->transform()->siblingIndex(), 0);
}

// Start and end must be reported exactly once each; the number of moves in between is left open,
// as long as there is one.
TEST_F(HudPartsTest, ADragButtonReportsWhereTheDragBeganMovedAndEnded) {
    engine::Image* area = engine::UIFactory::createImage(canvas()->transform(), "Area", {1, 1, 1, 1}, {300, 300});
    auto* drag = area->gameObject()->addComponent<DragButton>();
    std::vector<engine::Vector2> starts, moves, ends;
    drag->startDragEvent = [&](engine::Vector2 p) { starts.push_back(p); };
    drag->dragEvent = [&](engine::Vector2 p) { moves.push_back(p); };
    drag->endDragEvent = [&](engine::Vector2 p) { ends.push_back(p); };
    world.step();
    // The centre is taken after a frame, and the end point is expected 100 to the right and 40 up
    // from it, within a pixel.
    engine::Vector2 from = test::UiDriver::screenCentre(area->gameObject());
    ui.drag(from, from + engine::Vector2(100, 40), 5);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_FALSE(moves.empty());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0].x, from.x + 100, 1.0f);
    EXPECT_NEAR(ends[0].y, from.y + 40, 1.0f);
}

}  // namespace
