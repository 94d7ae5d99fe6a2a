// The full-screen map with its contract list, contract details and place panels, and the contract
// result window.
#include "career/ContractResultWindow.h"
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/CancelKeyButton.h"
#include "ui/FillBar.h"
#include "ui/LevelViews.h"
#include "ui/map/ContractPanels.h"
#include "ui/map/MapScreen.h"
#include "ui/services/GarageUpgradePanel.h"
#include "ui/services/RouletteScreen.h"
#include "ui/map/WorldAnchoredUiPoint.h"

using namespace engine;

namespace {

RectTransform* rectOf(Component* c) { return RectTransform::of(c->gameObject()); }

// Returns the button it moves, so creating, placing and storing one fit in a single expression.
Button* at(Button* b, Vector2 position) {
    uikit::place(rectOf(b), position);
    return b;
}

// The lookup runs while a screen is being built, so a label receives the translated string and not
// the key.
std::string tr(const char* key) { return Localization::translate(key); }

// `position` counts from the parent's centre: the contract list at x -420 lies to the left, the
// details at 420 to the right.
Image* panel(Transform* parent, const std::string& name, Vector2 size, Vector2 position) {
    Image* p = UIFactory::createImage(parent, name, uikit::kPanel, size);
    uikit::place(p->rectTransform(), position);
    return p;
}

// A level lock: a padlock-coloured line "Level" with the level's number; its view is the line.
LevelLockView* levelLock(Transform* parent, const std::string& name, float width, Vector2 position) {
    RectTransform* root = UIFactory::createNode(parent, name, {width, 26});
    uikit::place(root, position);
    // The component sits on the outer node and its `view` is the child, so the line can be hidden
    // while the component stays active to show it again.
    auto* lock = root->gameObject()->addComponent<LevelLockView>();
    RectTransform* view = UIFactory::createNode(root->transform(), "View", {width, 26});
    Image* icon = UIFactory::createImage(view->transform(), "Lock", {0.95f, 0.4f, 0.3f, 1}, {18, 18});
    uikit::place(icon->rectTransform(), {-70, 0});
    icon->raycastTarget = false;
    Text* title = uikit::label(view->transform(), "Title", tr("level"), 16, {90, 26}, {-15, 0});
    title->setColor({0.95f, 0.4f, 0.3f, 1});
    Text* number = uikit::label(view->transform(), "Level", "", 16, {50, 26}, {50, 0});
    number->setColor({0.95f, 0.4f, 0.3f, 1});
    lock->view = view->gameObject();
    lock->levelText = number;
    return lock;
}

// A contract list: three sort buttons over the rows, and the hidden row template.
ContractListView* contractList(Transform* parent, Vector2 size) {
    RectTransform* root = UIFactory::createNode(parent, "ContractList", size);
    auto* view = root->gameObject()->addComponent<ContractListView>();
    // Positions follow from `size`. A height of 540 puts the button centres at 248, so they cover
    // 230 to 266. The list is 56 shorter and 28 lower, so it runs from 214 down to -270, the
    // bottom edge, and leaves the strip above it to the buttons.
    const float top = size.y / 2 - 22;
    view->byDistanceButton = at(uikit::button(root->transform(), "ByDistance", tr("distance"), {110, 36}), {-120, top});
    view->byLoadButton = at(uikit::button(root->transform(), "ByLoad", tr("cargo"), {110, 36}), {0, top});
    view->byValueButton = at(uikit::button(root->transform(), "ByValue", tr("value"), {110, 36}), {120, top});

    RectTransform* list = UIFactory::createNode(root->transform(), "List", {size.x, size.y - 56});
    uikit::place(list, {0, -28});
    auto* column = list->gameObject()->addComponent<VerticalLayoutGroup>();
    column->spacing = 4;
    // Rows keep their height of 44 and stack from the top. With the spacing of 4, ten rows take
    // 476 of the 484 available in the map's contract list.
    column->childControlHeight = false;
    column->childForceExpandHeight = false;
    column->childAlignment = TextAnchor::UpperCenter;
    view->listView = list->transform();

    // The template hangs beside the List node and not in it, so the layout group gives it no slot.
    Button* row = uikit::button(root->transform(), "Row", "", {size.x - 10, 44});
    auto* item = row->gameObject()->addComponent<ContractListItem>();
    item->selectButton = row;
    // The outer columns are measured from the row's edges, so they fit both widths in use. A list
    // 390 wide has rows of 380 and puts the value at -190 + 60 = -130; the travel panel's 380
    // gives rows of 370 and -125.
    item->valueText = uikit::label(row->transform(), "Value", "", 18, {110, 40}, {-(size.x - 10) / 2 + 60, 0});
    item->loadTypeText = uikit::label(row->transform(), "Load", "", 16, {160, 40}, {10, 0});
    item->distanceText = uikit::label(row->transform(), "Distance", "", 16, {70, 40}, {(size.x - 10) / 2 - 45, 0});
    Image* selected = UIFactory::createImage(row->transform(), "Selected", uikit::kAccent, {6, 44});
    uikit::place(selected->rectTransform(), {-(size.x - 10) / 2 + 3, 0});
    selected->raycastTarget = false;
    item->selectedView = selected->gameObject();
    // The warning and error marks share the right edge but sit at 14 and -14, so both can show at
    // once.
    Image* warning = UIFactory::createImage(row->transform(), "Warning", {0.95f, 0.8f, 0.1f, 1}, {10, 10});
    uikit::place(warning->rectTransform(), {(size.x - 10) / 2 - 8, 14});
    warning->raycastTarget = false;
    item->warningImage = warning->gameObject();
    Image* error = UIFactory::createImage(row->transform(), "Error", {0.9f, 0.2f, 0.2f, 1}, {10, 10});
    uikit::place(error->rectTransform(), {(size.x - 10) / 2 - 8, -14});
    error->raycastTarget = false;
    item->errorImage = error->gameObject();
    row->gameObject()->setActive(false);
    view->baseItem = item;
    return view;
}

// The panel carries two groups of buttons for two states of a contract. Offer spans -130 to -70
// and Taken -195 to -65, so they overlap and are meant to show one at a time. Back belongs to
// neither group and does not depend on which of them is up.
ContractDetailsView* contractDetails(Transform* parent) {
    Image* p = panel(parent, "ContractDetails", {400, 600}, {420, 20});
    Transform* t = p->transform();
    auto* v = p->gameObject()->addComponent<ContractDetailsView>();
    v->nameText = uikit::label(t, "Name", "", 26, {360, 40}, {0, 260});
    v->valueText = uikit::label(t, "Value", "", 30, {360, 40}, {0, 215});
    v->xpText = uikit::label(t, "Xp", "", 20, {360, 30}, {0, 180});
    v->weightText = uikit::label(t, "Weight", "", 18, {360, 30}, {0, 148});
    v->deliveredText = uikit::label(t, "Delivered", "", 18, {360, 30}, {0, 116});
    v->deliveredBar = uikit::fillBar(t, "DeliveredBar", {300, 10}, {0, 94});
    v->expiresText = uikit::label(t, "Expires", "", 18, {360, 30}, {0, 68});
    v->expiresText2 = uikit::label(t, "Expires2", "", 16, {360, 26}, {0, 42});
    v->expiresBar = uikit::fillBar(t, "ExpiresBar", {300, 10}, {0, 46});
    v->fineText = uikit::label(t, "Fine", "", 18, {360, 30}, {0, 14});
    v->lockedView = levelLock(t, "Locked", 360, {0, -16});
    Text* active = uikit::label(t, "Active", tr("active_contract"), 16, {360, 26}, {0, -44});
    active->setColor(uikit::kAccent);
    // setButton holds this label, which just marks the contract as active; the button that makes
    // it active is setPress further down.
    v->setButton = active->gameObject();
    Image* warning = UIFactory::createImage(t, "Warning", {0.95f, 0.8f, 0.1f, 1}, {16, 16});
    uikit::place(warning->rectTransform(), {170, 260});
    v->warningImage = warning->gameObject();
    Image* error = UIFactory::createImage(t, "Error", {0.9f, 0.2f, 0.2f, 1}, {16, 16});
    uikit::place(error->rectTransform(), {170, 236});
    v->errorImage = error->gameObject();

    // Offers: accept (or accept after a video below the level).
    RectTransform* offer = UIFactory::createNode(t, "Offer", {380, 60});
    uikit::place(offer, {0, -100});
    // Neither accept button is moved from the centre of Offer, so they cover each other and one
    // has to be hidden while the other shows.
    Button* accept = uikit::button(offer->transform(), "Accept", tr("accept"), {220, 52});
    Button* acceptVideo = uikit::button(offer->transform(), "AcceptVideo", tr("accept_video"), {220, 52});
    v->acceptButton = accept->gameObject();
    v->acceptVideoButton = acceptVideo->gameObject();
    v->acceptPress = accept;
    v->acceptVideoPress = acceptVideo;
    // unacceptView is the group for a contract not yet taken; acceptView, set below, is the one
    // for a contract already accepted.
    v->unacceptView = offer->gameObject();
    // Accepted ones: make active, more time, give up.
    RectTransform* taken = UIFactory::createNode(t, "Taken", {380, 130});
    uikit::place(taken, {0, -130});
    v->setPress = at(uikit::button(taken->transform(), "Set", tr("set_active"), {170, 48}), {-95, 30});
    Button* more = at(uikit::button(taken->transform(), "MoreTime", "", {170, 48}), {95, 30});
    v->moreTimeButton = more->gameObject();
    v->moreTimePress = more;
    // The button is created without a caption, so its label is fetched here for the view to fill
    // in. The argument `true` lets the search find an inactive label too.
    v->moreTimeText = more->gameObject()->getComponentInChildren<Text>(true);
    v->giveupPress = at(uikit::button(taken->transform(), "GiveUp", tr("give_up"), {220, 48}, uikit::kButtonNo), {0, -30});
    v->acceptView = taken->gameObject();
    Button* cancel = at(uikit::button(t, "Cancel", tr("back"), {220, 48}, uikit::kButtonNo), {0, -260});
    v->cancelPress = cancel;
    p->gameObject()->setActive(false);
    return v;
}

// The panel of a place: its name, fast travel, the GPS and close; a travel point lists its offers,
// a garage shows its level, places and upgrade.
template <class Panel>
Panel* placePanel(Transform* parent, const char* name) {
    // Both flags depend on the template argument alone, so size and extra parts are settled at
    // compile time. A type that is neither, such as MapLocationPanel, gets the plain panel 260
    // high.
    constexpr bool offers = std::is_same_v<Panel, TravelPointView>;
    constexpr bool garage = std::is_same_v<Panel, GarageUpgradePanel>;
    const float height = offers ? 640.0f : garage ? 460.0f : 260.0f;
    Image* p = panel(parent, name, {400, height}, {420, offers ? 0.0f : garage ? 80.0f : 150.0f});
    Transform* t = p->transform();
    auto* v = p->gameObject()->template addComponent<Panel>();
    // The shared rows hang from this value and keep their distances at each of the three heights.
    // For a garage 460 / 2 - 30 = 200, which puts the two buttons at 150 and the lock at 116; Back
    // is measured from the bottom edge instead and lands at -190.
    const float top = height / 2 - 30;
    v->nameText = uikit::label(t, "Name", "", 26, {360, 40}, {0, top});
    v->fastTravelButton = at(uikit::button(t, "FastTravel", tr("fast_travel"), {170, 48}), {-95, top - 50});
    v->gpsButton = at(uikit::button(t, "GPS", tr("set_gps"), {170, 48}), {95, top - 50});
    v->fastTravelLockedView = levelLock(t, "FastTravelLocked", 360, {0, top - 84});
    v->closeButton = at(uikit::button(t, "Close", tr("back"), {220, 48}, uikit::kButtonNo), {0, -height / 2 + 40});
    // `if constexpr` discards this branch for the other panel types, so they need no contractsView
    // or loadView member. With a plain `if` they would not compile without them.
    if constexpr (offers) {
        ContractListView* list = contractList(t, {380, 420});
        uikit::place(rectOf(list), {0, -20});
        v->contractsView = list;
        Text* loading = uikit::label(t, "Loading", tr("please_wait"), 16, {360, 26}, {0, -250});
        v->loadView = loading->gameObject();
    }
    if constexpr (garage) {
        v->levelText = uikit::label(t, "Level", "", 22, {360, 34}, {0, 80});
        v->vehiclesText = uikit::label(t, "Vehicles", "", 18, {380, 34}, {0, 45});
        v->upgradingText = uikit::label(t, "Upgrading", "", 18, {360, 34}, {0, 10});
        Button* upgrade = at(uikit::button(t, "Upgrade", "", {360, 50}, uikit::kAccent), {0, -40});
        // Upgrade and the video button get their listeners here, while the travel, GPS and close
        // buttons are handed to the panel as they are. The Ref is made in the capture list and
        // tested at press time.
        upgrade->onClick.addListener([ref = Ref<GarageUpgradePanel>(v)] {
            if (GarageUpgradePanel* g = ref.get()) g->upgrade();
        });
        v->upgradeButton = upgrade->gameObject();
        v->upgradeButtonText = upgrade->gameObject()->template getComponentInChildren<Text>(true);
        Button* video = at(uikit::button(t, "LessTime", "", {220, 46}), {0, -100});
        video->onClick.addListener([ref = Ref<GarageUpgradePanel>(v)] {
            if (GarageUpgradePanel* g = ref.get()) g->watchVideo();
        });
        v->lessTimeButton = video->gameObject();
        v->lessTimeButtonText = video->gameObject()->template getComponentInChildren<Text>(true);
    }
    p->gameObject()->setActive(false);
    return v;
}

// Two layers: the map button and its MapOpener belong to the root, while MapScreen and the panels
// live under MapMenu, which starts switched off. The opener has to stay outside the menu, or
// hiding the map would also shut off the button that opens it.
GameObject* buildMapScreen() {
    GameObject* root = uikit::canvasTemplate("MapScreen", 20);
    auto* opener = root->addComponent<MapOpener>();
    Button* open = uikit::button(root->transform(), "MapButton", tr("map"), {140, 44});
    RectTransform* openRt = rectOf(open);
    openRt->setAnchors({0, 1}, {0, 1});
    openRt->setPivot({0, 1});
    // Below the head-up display's pause button, under the main menu's buttons.
    openRt->setAnchoredPosition({16, -224});
    opener->mapButton = open->gameObject();
    opener->mapPress = open;

    GameObject* menu = uikit::stretchedNode(root->transform(), "MapMenu")->gameObject();
    menu->setActive(false);
    auto* screen = menu->addComponent<MapScreen>();
    opener->mapMenu = menu;
    RectTransform* mapArea = uikit::stretchedNode(menu->transform(), "Map");
    auto* image = mapArea->gameObject()->addComponent<RawImage>();
    mapArea->gameObject()->addComponent<MapArea>();
    screen->image = image;

    RectTransform* points = uikit::stretchedNode(menu->transform(), "Points");
    // The node is off while the group is added and filled in, and on again once its name, parent
    // and axis are set, so the group does not become active half configured.
    points->gameObject()->setActive(false);
    auto* group = points->gameObject()->addComponent<UIPointsGroup>();
    group->group = "Map";
    group->points = points->transform();
    group->orderAxis = {0, 1, 0};
    points->gameObject()->setActive(true);
    Button* pointButton = uikit::button(points->transform(), "PointButton", "", {170, 34}, uikit::kAccent);
    uikit::shrinkToFit(pointButton);  // the places' names
    auto* mapButton = pointButton->gameObject()->addComponent<MapPointButton>();
    mapButton->button = pointButton;
    mapButton->label = pointButton->gameObject()->getComponentInChildren<Text>(true);
    // This button is the pattern for the points on the map, so it stays hidden itself; `screen`
    // receives its rectangle as pointButtonBase.
    pointButton->gameObject()->setActive(false);
    screen->pointButtonBase = rectOf(pointButton);

    // The list at -420 and the panels at 420 are 400 wide, so the middle of the map stays free
    // from -220 to 220.
    Image* listPanel = panel(menu->transform(), "Contracts", {400, 600}, {-420, 20});
    uikit::label(listPanel->transform(), "Title", tr("contracts"), 24, {360, 36}, {0, 278});
    ContractListView* list = contractList(listPanel->transform(), {390, 540});
    uikit::place(rectOf(list), {0, -24});
    screen->contractsView = list;
    // The details and the three place panels below share the right side. Their builders leave them
    // inactive, so one can be shown in place of another.
    screen->contractView = contractDetails(menu->transform());
    screen->mapPointUI = placePanel<MapLocationPanel>(menu->transform(), "PlacePanel");
    screen->travelPointUI = placePanel<TravelPointView>(menu->transform(), "TravelPanel");
    screen->garagePointUI = placePanel<GarageUpgradePanel>(menu->transform(), "GaragePanel");

    Button* close = uikit::button(menu->transform(), "Close", tr("back"), {200, 48}, uikit::kButtonNo);
    RectTransform* closeRt = rectOf(close);
    closeRt->setAnchors({0.5f, 0}, {0.5f, 0});
    closeRt->setAnchoredPosition({-110, 40});
    close->gameObject()->addComponent<CancelKeyButton>();
    screen->closeButton = close;
    Button* depot = uikit::button(menu->transform(), "Depot", tr("transport_company"), {200, 48});
    RectTransform* depotRt = rectOf(depot);
    depotRt->setAnchors({0.5f, 0}, {0.5f, 0});
    depotRt->setAnchoredPosition({110, 40});
    // contractsButton is the button captioned with "transport_company"; the contract list on the
    // left is contractsView.
    screen->contractsButton = depot;
    // The tow to the nearest fuel station, offered while a vehicle is driven.
    Button* winch = uikit::button(menu->transform(), "Winch", tr("winch"), {200, 48});
    RectTransform* winchRt = rectOf(winch);
    winchRt->setAnchors({1, 0}, {1, 0});
    winchRt->setPivot({1, 0});
    winchRt->setAnchoredPosition({-24, 40});
    // The map screen is looked up at press time, so nothing is captured, and without an instance
    // the press does nothing. The button's object also goes to `screen`, which can show or hide it
    // by that.
    winch->onClick.addListener([] {
        if (MapScreen* m = MapScreen::instance) m->winch();
    });
    screen->winchButton = winch->gameObject();
    // The reward roulette, spun with a rewarded video.
    Button* roulette = uikit::button(menu->transform(), "Roulette", tr("roulette"), {200, 48});
    RectTransform* rouletteRt = rectOf(roulette);
    rouletteRt->setAnchors({0, 0}, {0, 0});
    rouletteRt->setPivot({0, 0});
    rouletteRt->setAnchoredPosition({24, 20});
    // The roulette is reached through its own instance, and no member of `screen` is set to this
    // button, unlike the others along the bottom.
    roulette->onClick.addListener([] {
        if (RouletteScreen* r = RouletteScreen::instance) r->open();
    });
    return root;
}

// The window component is on the root and the view is a child that ends up hidden, so the window
// can exist unseen until there is a result. The result texts start empty.
GameObject* buildContractResult() {
    GameObject* root = uikit::canvasTemplate("ContractResult", 1500);
    GameObject* view = uikit::stretchedNode(root->transform(), "View")->gameObject();
    uikit::fullImage(view->transform(), "Dim", uikit::kDim);
    Image* p = UIFactory::createImage(view->transform(), "Panel", uikit::kPanel, {560, 560});
    Transform* t = p->transform();
    auto* w = root->addComponent<ContractResultWindow>();
    w->view = view;
    w->nameText = uikit::label(t, "Name", "", 26, {520, 40}, {0, 240});
    w->statusText = uikit::label(t, "Status", "", 30, {520, 40}, {0, 195});
    w->deliveredText = uikit::label(t, "Delivered", "", 20, {520, 30}, {0, 150});
    w->earnText = uikit::label(t, "Earnings", "", 20, {520, 30}, {0, 115});
    w->xpText = uikit::label(t, "Xp", "", 20, {520, 30}, {0, 80});
    w->fineText = uikit::label(t, "Fine", "", 20, {520, 30}, {0, 45});
    w->totalText = uikit::label(t, "Total", "", 26, {520, 36}, {0, 5});
    // Both bonus buttons hang under one node, so videoAdView can hide the whole offer at once.
    // Centres at -128 and 128 with a width of 240 leave 16 between them.
    RectTransform* bonus = UIFactory::createNode(t, "VideoBonus", {520, 120});
    uikit::place(bonus, {0, -95});
    Button* earn = at(uikit::button(bonus->transform(), "BonusEarn", "", {240, 52}), {-128, 0});
    Button* xp = at(uikit::button(bonus->transform(), "BonusXp", "", {240, 52}), {128, 0});
    w->videoAdView = bonus->gameObject();
    w->videoAdBonusEarnButton = earn->gameObject();
    w->videoAdBonusXPButton = xp->gameObject();
    w->videoAdBonusEarnText = earn->gameObject()->getComponentInChildren<Text>(true);
    w->videoAdBonusXPText = xp->gameObject()->getComponentInChildren<Text>(true);
    Button* ok = at(uikit::button(t, "OK", tr("ok"), {240, 56}), {0, -220});
    ok->gameObject()->addComponent<CancelKeyButton>();
    // Turns a member function without arguments into a click listener. `f` is captured by value
    // because the listener outlives this call. The window is looked up at press time, and with no
    // instance nothing happens.
    auto handler = [](void (ContractResultWindow::*f)()) {
        return [f] {
            if (ContractResultWindow* r = ContractResultWindow::instance) (r->*f)();
        };
    };
    ok->onClick.addListener(handler(&ContractResultWindow::hide));
    earn->onClick.addListener(handler(&ContractResultWindow::watchAdBonusEarn));
    xp->onClick.addListener(handler(&ContractResultWindow::watchAdBonusXP));
    view->setActive(false);
    return root;
}

// Ties both builders to the paths that the screen classes name, so a path is not spelled out a
// second time here.
const ContentRegistration registration([] {
    Resources::registerTemplate(MapScreen::templatePath, buildMapScreen);
    Resources::registerTemplate(ContractResultWindow::templatePath, buildContractResult);
});

}  // namespace
