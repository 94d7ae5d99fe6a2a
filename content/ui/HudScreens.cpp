// The head-up display (indicator row, driving cluster, eyelids, pause menu, rating prompt) and the
// tutorial's overlay with its steps.
#include "career/ContractManager.h"
#include "career/LoadingStation.h"
#include "career/MoneyLabel.h"
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "core/text/Localization.h"
#include "core/tutorial/TutorialHighlight.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "environment/ClockText.h"
#include "environment/SleepBar.h"
#include "environment/gps/RenderTextureImage.h"
#include "ui/CancelKeyButton.h"
#include "ui/FillBar.h"
#include "ui/LevelViews.h"
#include "ui/MenuNavigator.h"
#include "ui/PauseScreens.h"
#include "ui/SmallComponents.h"
#include "ui/TutorialManager.h"
#include "ui/hud/FatigueBlinkOverlay.h"
#include "ui/hud/HudIndicatorPanel.h"
#include "ui/hud/SeatPositionPad.h"
#include "ui/hud/VehicleStateViews.h"
#include "vehicles/state/StateText.h"

using namespace engine;

namespace {

// White at 8% opacity, so an unlit lamp stays faintly visible and the cluster keeps its layout
// before anything lights.
const Color kLampOff{1, 1, 1, 0.08f};

// The anchor point doubles as the pivot, so `position` is the distance between an edge of the
// parent and the same edge of the node. With anchor {0.5, 1}, position {0, -92} and height 44, the
// indicator row starts 92 below the parent's top and ends 136 below it.
RectTransform* anchoredNode(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = UIFactory::createNode(parent, name, size);
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setAnchoredPosition(position);
    return rt;
}

// The label gives up pointer input, so a press on it goes to whatever lies beneath, such as the
// on-screen controls under the HUD.
Text* smallText(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 box, Vector2 at,
                TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = uikit::label(parent, name, text, size, box, at);
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

// Wraps a label in a callable, for components such as MoneyLabel and ClockText that take a
// function instead of a Text pointer. The Ref is captured by value and asked at each call, so a
// null result drops the text. A string equal to the one shown is not set again, so repeated calls
// leave the label untouched.
std::function<void(const std::string&)> textSink(Text* t) {
    Ref<Text> ref(t);
    return [ref](const std::string& s) {
        if (Text* x = ref.get(); x && x->text() != s) x->setText(s);
    };
}

std::function<void(float)> barSink(FillBar* b) {
    Ref<FillBar> ref(b);
    return [ref](float v) {
        if (FillBar* x = ref.get()) x->setValue(v);
    };
}

// One indicator section: a 144 x 44 node named as the panel knows it.
GameObject* section(Transform* row, const char* name, float x) {
    RectTransform* rt = UIFactory::createNode(row, name, {144, 44});
    uikit::place(rt, {x, 0});
    return rt->gameObject();
}

// The row of sections at the top, under the on-screen keys.
GameObject* indicators(Transform* root, HudIndicatorPanel* panel) {
    // Five sections 144 wide stand 152 apart, which leaves gaps of 8. The outermost centres, -304
    // and 304, reach out to 376, inside the row's half width of 380, so another section needs a
    // wider row.
    RectTransform* row = anchoredNode(root, "Indicators", {0.5f, 1}, {0, -92}, {760, 44});
    Image* back = UIFactory::createImage(row->transform(), "Background", {0, 0, 0, 0.45f}, {760, 44});
    back->raycastTarget = false;
    panel->background = back->gameObject();

    GameObject* money = section(row->transform(), "Money", -304);
    Text* moneyText = smallText(money->transform(), "Text", "", 20, {144, 44}, {});
    money->addComponent<MoneyLabel>()->text = textSink(moneyText);

    GameObject* clock = section(row->transform(), "Clock", -152);
    Text* clockText = smallText(clock->transform(), "Text", "", 22, {144, 44}, {});
    clock->addComponent<ClockText>()->text = textSink(clockText);

    GameObject* level = section(row->transform(), "Level", 0);
    smallText(level->transform(), "Caption", Localization::translate("hud_level"), 12, {40, 20}, {-50, 8});
    Text* levelText = smallText(level->transform(), "LevelText", "", 20, {40, 24}, {-50, -8});
    levelText->setColor(uikit::kAccent);
    Text* xpText = smallText(level->transform(), "XpText", "", 13, {96, 20}, {22, 9});
    auto* xpLabel = level->addComponent<LevelXpLabel>();
    xpLabel->levelText = levelText;
    xpLabel->xpText = xpText;
    xpLabel->barView = uikit::fillBar(level->transform(), "Bar", {90, 6}, {22, -8});

    GameObject* sleep = section(row->transform(), "Sleep", 152);
    smallText(sleep->transform(), "Caption", Localization::translate("hud_fatigue"), 13, {144, 18}, {0, 10});
    // SleepBar takes a callable, so its bar goes through barSink; LevelXpLabel and FuelBar hold
    // the FillBar itself.
    sleep->addComponent<SleepBar>()->barView = barSink(uikit::fillBar(sleep->transform(), "Bar", {110, 8}, {0, -9}));

    GameObject* fuel = section(row->transform(), "Fuel", 304);
    smallText(fuel->transform(), "Caption", Localization::translate("hud_fuel"), 13, {144, 18}, {0, 10});
    auto* fuelBar = fuel->addComponent<FuelBar>();
    fuelBar->barView = uikit::fillBar(fuel->transform(), "Bar", {110, 8}, {0, -9});
    fuelBar->barView->setValue(1.0f);

    for (GameObject* s : {money, clock, level, sleep, fuel}) panel->views.emplace_back(s);
    return row->gameObject();
}

// A lamp: a faint square that lights while the driven vehicle's state says so. `highlight` names it
// for the tutorial.
VehicleStateView* lamp(Transform* parent, const char* name, const std::string& caption, Vector2 at, Color lit,
                       const char* state, const char* highlight = nullptr) {
    // A lamp has two layers: the base square stays on and carries the VehicleStateView, and its
    // coloured child is what gets switched. With the component on the child, turning the lamp off
    // would also turn off the object meant to light it again. The caption hangs on the base, so it
    // remains readable while the lamp is dark.
    Image* base = UIFactory::createImage(parent, name, kLampOff, {64, 26});
    base->raycastTarget = false;
    uikit::place(base->rectTransform(), at);
    Image* on = UIFactory::createImage(base->transform(), "Lit", lit, {64, 26});
    on->raycastTarget = false;
    smallText(base->transform(), "Caption", caption, 12, {64, 26}, {});
    // Switched off before the highlight is added, so the highlight first becomes active when the
    // lamp lights. The tutorial's "Engine" step waits for "EngineLampEnable", which is a
    // highlight's name with "Enable" added.
    on->gameObject()->setActive(false);
    if (highlight) on->gameObject()->addComponent<TutorialHighlight>()->highlightName = highlight;
    auto* view = base->gameObject()->addComponent<VehicleStateView>();
    view->state = state;
    view->view = on->gameObject();
    return view;
}

// Speed, gear, throttle and the lamps, at the bottom between the steering and the pedals.
GameObject* cluster(Transform* root) {
    RectTransform* c = anchoredNode(root, "Cluster", {0.5f, 0}, {0, 14}, {560, 112});
    Image* back = UIFactory::createImage(c->transform(), "Background", {0, 0, 0, 0.45f}, {560, 112});
    back->raycastTarget = false;
    // The highlight sits on the cluster's own node, which buildHud switches off. The tutorial's
    // "Get in" step waits for it to come on, under the name "DriveClusterEnable".
    c->gameObject()->addComponent<TutorialHighlight>()->highlightName = "DriveCluster";

    Text* speed = smallText(c->transform(), "Speed", "", 30, {150, 100}, {-195, 0});
    auto* speedState = speed->gameObject()->addComponent<StateText>();
    speedState->state = "SpeedText";
    speedState->text = speed;

    smallText(c->transform(), "GearCaption", Localization::translate("hud_gear"), 12, {70, 18}, {-85, 36});
    Text* gear = smallText(c->transform(), "Gear", "", 40, {70, 50}, {-85, 4});
    gear->setColor(uikit::kAccent);
    auto* gearState = gear->gameObject()->addComponent<StateText>();
    gearState->state = "GearText";
    gearState->text = gear;
    auto* throttle = c->gameObject()->addComponent<VehicleStateBar>();
    throttle->state = "thrust";
    throttle->bar = uikit::fillBar(c->transform(), "Throttle", {60, 6}, {-85, -36});

    // Lamps of 64 by 26 stand 66 apart across and 32 down, in two rows of five. The outer centres,
    // -132 and 132, reach to 164, just within the node's half width of 165.
    RectTransform* lamps = UIFactory::createNode(c->transform(), "Lamps", {330, 100});
    uikit::place(lamps, {105, 0});
    Transform* l = lamps->transform();
    const Color green{0.2f, 0.8f, 0.3f, 0.9f}, red{0.9f, 0.2f, 0.15f, 0.9f}, amber{0.95f, 0.63f, 0.12f, 0.9f},
        blue{0.2f, 0.45f, 1.0f, 0.9f};
    lamp(l, "Engine", Localization::translate("hud_engine"), {-132, 30}, green, "On", "EngineLamp");
    lamp(l, "HandBrake", Localization::translate("hud_park_brake"), {-66, 30}, red, "HandBrakeLight", "HandBrakeLamp");
    lamp(l, "Brake", Localization::translate("hud_brake"), {0, 30}, red, "breaking");
    lamp(l, "Cruise", Localization::translate("hud_cruise"), {66, 30}, green, "CruiseControl");
    // The pointer is kept because this lamp compares a number in place of the default test: 39
    // litres light it, exactly 40 do not.
    VehicleStateView* lowFuel = lamp(l, "LowFuel", Localization::translate("hud_fuel"), {132, 30}, amber, "Fuel");
    lowFuel->type = StateValueType::Float;
    lowFuel->comp = StateComparison::Less;
    lowFuel->valueFloat = 40.0f;  // litres: a tenth of the truck's tank
    lamp(l, "Left", "<", {-132, -2}, green, "RepeatLeftArrowLight");
    lamp(l, "Lights", Localization::translate("hud_lights"), {-66, -2}, green, "HalfLight");
    lamp(l, "High", Localization::translate("hud_high_beam"), {0, -2}, blue, "HighLight");
    lamp(l, "Fog", Localization::translate("hud_fog"), {66, -2}, amber, "FogLight");
    lamp(l, "Right", ">", {132, -2}, green, "RepeatRightArrowLight");
    // Unseen: the tutorial hears "MovingEnable" once the vehicle rolls faster than 10 km/h.
    GameObject* movingGate = UIFactory::createNode(l, "MovingGate", {1, 1})->gameObject();
    // Gate and child are separate for the same reason as a lamp's two squares: the gate stays
    // active to watch the speed while the child is switched. The child is off before it gets its
    // highlight, so building the HUD does not count as moving.
    GameObject* moving = UIFactory::createNode(movingGate->transform(), "Moving", {1, 1})->gameObject();
    moving->setActive(false);
    moving->addComponent<TutorialHighlight>()->highlightName = "Moving";
    auto* movingView = movingGate->addComponent<VehicleStateView>();
    movingView->state = "Speed";
    movingView->type = StateValueType::Float;
    movingView->comp = StateComparison::GreaterEqual;
    movingView->valueFloat = 10.0f;
    movingView->view = moving;

    // The heading-up GPS view on the cluster's right, above it: the GPS camera's picture at the
    // view's own pixel size.
    RectTransform* gps = anchoredNode(c->transform(), "GpsView", {1, 1}, {0, 6}, {240, 150});
    // The anchor stays at the cluster's top right corner while the pivot moves to the view's
    // bottom right, so the view stands on the cluster instead of hanging into it, 6 above its top
    // edge. The frame is 8 larger each way and shows as a border of 4.
    gps->setPivot({1, 0});
    auto* frame = UIFactory::createImage(gps->transform(), "Frame", {0, 0, 0, 0.6f}, {248, 158});
    frame->raycastTarget = false;
    RectTransform* picture = UIFactory::createNode(gps->transform(), "Picture", {240, 150});
    auto* image = picture->gameObject()->addComponent<RawImage>();
    image->raycastTarget = false;
    picture->gameObject()->addComponent<RenderTextureImage>();
    return c->gameObject();
}

// One blink over a time from 0 to 1: the lid reaches `closed` at 0.45, holds it until 0.55 and is
// open again at 1. The curve holds no real length; the stages in eyelids give that beside it.
AnimationCurve blinkCurve(float closed) {
    AnimationCurve c;
    c.addKey(0.0f, 0.0f);
    c.addKey(0.45f, closed);
    c.addKey(0.55f, closed);
    c.addKey(1.0f, 0.0f);
    return c;
}

// Eyelids from the top and bottom edges; the blinks get longer and closer as fatigue grows.
void eyelids(Transform* root) {
    RectTransform* node = uikit::stretchedNode(root, "Fatigue");
    // `edge` is both anchor and pivot height, so one function builds both lids: with 1 the lid is
    // fixed to the top and grows down, with 0 it is fixed to the bottom and grows up. Anchors from
    // 0 to 1 across make it as wide as its parent.
    auto lid = [&](const char* name, float edge) {
        Image* img = UIFactory::createImage(node->transform(), name, {0, 0, 0, 1}, {0, 0});
        img->raycastTarget = false;
        RectTransform* rt = img->rectTransform();
        rt->setAnchors({0, edge}, {1, edge});
        rt->setPivot({0.5f, edge});
        // Zero offsets put the sides flush with the parent. The height is then set to 0 outright,
        // so a lid covers nothing until the overlay gives it a size.
        rt->setOffsetMin({0, 0});
        rt->setOffsetMax({0, 0});
        rt->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 0.0f);
        return img;
    };
    auto* overlay = node->gameObject()->addComponent<FatigueBlinkOverlay>();
    overlay->top = lid("Top", 1.0f);
    overlay->bottom = lid("Bottom", 0.0f);
    overlay->maxSize = 380.0f;
    // Each stage pairs its curves one to one with blink lengths: one, two, then three of them, so
    // a curve added here needs a length beside it. The highest peak rises from 0.35 to 1.0 and the
    // longest blink from 0.5 to 2.2, while the last two numbers fall from 9 and 3 to 3.5 and 1.5.
    overlay->stages = {
        {{blinkCurve(0.35f)}, {0.5f}, 9.0f, 3.0f},
        {{blinkCurve(0.6f), blinkCurve(0.4f)}, {0.8f, 0.5f}, 6.0f, 2.0f},
        {{blinkCurve(0.95f), blinkCurve(0.7f), blinkCurve(1.0f)}, {1.4f, 0.9f, 2.2f}, 3.5f, 1.5f},
    };
}

Button* menuButton(Transform* parent, const char* name, const char* key, Vector2 at, Color color = uikit::kButton) {
    Button* b = uikit::button(parent, name, Localization::translate(key), {320, 56}, color);
    uikit::place(b->gameObject()->getComponent<RectTransform>(), at);
    return b;
}

// The pause menu: the navigator's "PauseMenu", with the seat pad behind its seat button.
GameObject* pauseMenu(Transform* root) {
    // The node takes its name from the constant that the HUD's pause button passes to
    // MenuNavigator::go, so the two cannot drift apart.
    GameObject* menu = uikit::stretchedNode(root, PauseMenu::menuName)->gameObject();
    menu->setActive(false);
    uikit::fullImage(menu->transform(), "Dim", uikit::kDim);
    uikit::label(menu->transform(), "Title", Localization::translate("paused"), 40, {600, 60}, {0, 200});
    auto* pause = menu->addComponent<PauseMenu>();
    menu->addComponent<HudSectionsVisibility>();

    Button* resume = menuButton(menu->transform(), "Resume", "resume", {0, 100});
    resume->gameObject()->addComponent<CancelKeyButton>();
    Button* save = menuButton(menu->transform(), "Save", "save_game", {0, 30});
    Button* seat = menuButton(menu->transform(), "Seat", "seat_position", {0, -40});
    pause->seatButton = seat->gameObject();
    // Both listeners hold a copy of this Ref rather than the raw pointer and test it at each
    // press, so a null result means the press does nothing.
    Ref<PauseMenu> ref(pause);
    resume->onClick.addListener([ref] {
        if (PauseMenu* p = ref.get()) p->close();
    });
    save->onClick.addListener([ref] {
        if (PauseMenu* p = ref.get()) p->save();
    });

    RectTransform* seatPanel = UIFactory::createNode(menu->transform(), "SeatPanel", {300, 220});
    uikit::place(seatPanel, {0, -200});
    smallText(seatPanel->transform(), "Caption", Localization::translate("seat_hint"), 14, {300, 20}, {0, 98});
    Image* padImage = UIFactory::createImage(seatPanel->transform(), "Pad", uikit::kPanel, {240, 160});
    uikit::place(padImage->rectTransform(), {0, -10});
    Image* dot = UIFactory::createImage(padImage->transform(), "Dot", uikit::kAccent, {18, 18});
    // The dot takes no pointer input, so a press on it reaches the pad beneath.
    dot->raycastTarget = false;
    auto* pad = padImage->gameObject()->addComponent<SeatPositionPad>();
    pad->view = padImage->rectTransform();
    pad->dot = dot->rectTransform();
    auto* toggle = seat->gameObject()->addComponent<ViewToggleButton>();
    toggle->view = seatPanel->gameObject();
    return menu;
}

// The prompt component lives on the outer node and the visible part on its child, so the screen
// can be hidden while the component stays active.
GameObject* ratePrompt(Transform* root) {
    GameObject* node = uikit::stretchedNode(root, "RateApp")->gameObject();
    auto* prompt = node->addComponent<RateAppPrompt>();
    GameObject* screen = uikit::stretchedNode(node->transform(), "Screen")->gameObject();
    uikit::fullImage(screen->transform(), "Dim", uikit::kDim);
    Image* panel = UIFactory::createImage(screen->transform(), "Panel", uikit::kPanel, {560, 240});
    panel->raycastTarget = false;
    Text* text = uikit::label(panel->transform(), "Text", Localization::translate("rate_app_text"), 22, {500, 120}, {0, 40});
    text->raycastTarget = false;
    Button* yes = uikit::button(panel->transform(), "Yes", Localization::translate("rate_app_yes"), {220, 52});
    uikit::place(yes->gameObject()->getComponent<RectTransform>(), {120, -70});
    Button* later = uikit::button(panel->transform(), "Later", Localization::translate("rate_app_later"), {220, 52}, uikit::kButtonNo);
    uikit::place(later->gameObject()->getComponent<RectTransform>(), {-120, -70});
    later->gameObject()->addComponent<CancelKeyButton>();
    Ref<RateAppPrompt> ref(prompt);
    yes->onClick.addListener([ref] {
        if (RateAppPrompt* p = ref.get()) p->yes();
    });
    later->onClick.addListener([ref] {
        if (RateAppPrompt* p = ref.get()) p->later();
    });
    prompt->screen = screen;
    return node;
}

// Children are built in a set order: eyelids first, then the readouts and the pause button, with
// the pause menu and rating prompt last. Where later siblings draw over earlier ones, this keeps
// the lids behind the readouts and the menus in front.
GameObject* buildHud() {
    // Above the on-screen controls, under the menus (their buttons stay reachable) and the dialogs.
    GameObject* root = uikit::canvasTemplate("Hud", 5);
    eyelids(root->transform());
    // Added before the sections are built, because indicators() writes the background and the list
    // of sections into it.
    auto* panel = root->addComponent<HudIndicatorPanel>();
    root->addComponent<HudSectionsVisibility>();
    indicators(root->transform(), panel);
    panel->drivingView = cluster(root->transform());
    panel->drivingView->setActive(false);

    Button* pauseButton = uikit::button(root->transform(), "Pause", Localization::translate("pause"), {140, 44});
    RectTransform* pr = pauseButton->gameObject()->getComponent<RectTransform>();
    pr->setAnchors({0, 1}, {0, 1});
    pr->setPivot({0, 1});
    pr->setAnchoredPosition({16, -172});
    // Nothing is captured: the navigator is fetched at press time, so it need not exist while the
    // HUD is being built. Without one the press is ignored.
    pauseButton->onClick.addListener([] {
        if (MenuNavigator* nav = MenuNavigator::instance) nav->go(PauseMenu::menuName);
    });
    panel->menuButtons = pauseButton->gameObject();

    pauseMenu(root->transform());
    ratePrompt(root->transform());
    return root;
}

// --- the tutorial ------------------------------------------------------------------------------------

RectTransform* alignRect(Transform* parent, const char* name, Vector2 anchor, Vector2 position) {
    // The box has the same 560 by 130 as the View panel, so the panel can take a box's place
    // without a change of size.
    RectTransform* rt = anchoredNode(parent, name, anchor, position, {560, 130});
    return rt;
}

// The manager sits on the root and the visible parts under Screen, so the tutorial can be hidden
// while the manager stays active. Its order of 1500 lies above the HUD at 5, the map at 20 and the
// loading screen at 1000.
GameObject* buildTutorial() {
    GameObject* root = uikit::canvasTemplate("Tutorial", 1500);
    auto* tutorial = root->addComponent<TutorialManager>();
    GameObject* screen = uikit::stretchedNode(root->transform(), "Screen")->gameObject();
    Image* backdrop = uikit::fullImage(screen->transform(), "Background", {0, 0, 0, 0.35f});

    RectTransform* aligns = uikit::stretchedNode(screen->transform(), "Aligns");
    // A step picks its box by these node names, through viewAlign. Top begins 150 down, 14 below
    // the end of the indicator row at 136; Bottom begins 140 up, 14 above the cluster's top edge
    // at 126.
    tutorial->aligns = {alignRect(aligns->transform(), "Center", {0.5f, 0.5f}, {0, 0}),
                        alignRect(aligns->transform(), "Top", {0.5f, 1}, {0, -150}),
                        alignRect(aligns->transform(), "Bottom", {0.5f, 0}, {0, 140})};

    Image* view = UIFactory::createImage(screen->transform(), "View", uikit::kPanel, {560, 130});
    // The panel never takes a click meant for the screen under it (the map's buttons while a step
    // waits for a contract); its button still does.
    view->raycastTarget = false;
    Text* text = uikit::label(view->transform(), "Text", "", 20, {520, 80}, {0, 18});
    text->raycastTarget = false;
    Button* ok = uikit::button(view->transform(), "Ok", Localization::translate("ok"), {160, 40});
    uikit::place(ok->gameObject()->getComponent<RectTransform>(), {0, -40});

    Image* arrow = UIFactory::createImage(screen->transform(), "Arrow", uikit::kAccent, {18, 44});
    arrow->raycastTarget = false;
    // Off at first, since seven of the nine steps name no arrow target.
    arrow->gameObject()->setActive(false);

    tutorial->screen = screen;
    tutorial->view = view->rectTransform();
    tutorial->text = text;
    tutorial->button = ok;
    tutorial->background = backdrop->gameObject();
    tutorial->arrow = arrow->rectTransform();

    // `text` is a localization key, `wait` the name of the event the step waits for, and
    // `arrowTarget` the name of a highlight.
    auto step = [](const char* name, const char* text, const char* align, const char* wait, const char* arrowTarget = "",
                   Vector2 arrowAlign = {}) {
        TutorialStep s;
        s.name = name;
        s.text = text;
        s.viewAlign = align;
        s.wait = wait;
        s.arrowTarget = arrowTarget;
        s.arrowTargetAlign = arrowAlign;
        return s;
    };
    // Literals such as "EngineLampEnable" and "HandBrakeLamp" must match the highlight names given
    // in cluster(), and the compiler cannot check that: after a rename there, a step would wait
    // for an event under the old name. The contract steps use constants of ContractManager and
    // LoadingStation instead.
    tutorial->steps = {
        step("Welcome", "tutorial_welcome", "Center", ""),
        step("Get in", "tutorial_get_in", "Top", "DriveClusterEnable"),
        step("Engine", "tutorial_engine", "Center", "EngineLampEnable", "EngineLamp", {0, 1}),
        step("Drive off", "tutorial_drive", "Center", "MovingEnable", "HandBrakeLamp", {0, 1}),
        // The first delivery: a contract taken on the map, loaded at its station, delivered and paid.
        step("Contract", "tutorial_contract", "Top", ContractManager::activeEvent),
        step("Load", "tutorial_load", "Top", LoadingStation::loadedEvent),
        step("Deliver", "tutorial_deliver", "Top", LoadingStation::deliveredEvent),
        step("Paid", "tutorial_paid", "Top", ContractManager::paidEvent),
        step("Done", "tutorial_done", "Center", ""),
    };
    return root;
}

// A namespace-scope constant, so its constructor runs during static initialisation without a call
// from anywhere. registerTemplate receives the builder functions and not finished objects, so
// registering a screen does not build it.
const ContentRegistration registration([] {
    Resources::registerTemplate(HudIndicatorPanel::templatePath, buildHud);
    Resources::registerTemplate(TutorialManager::templatePath, buildTutorial);
});

}  // namespace
