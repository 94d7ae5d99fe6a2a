// The service points of the map — the fuel station, the vehicle shop and the motel bed — and their
// screens: the refuel dialog, the shop's menu, the transport-company choice and the roulette with
// its reward popup.
#include <algorithm>

#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "content/world/WorldKit.h"
#include "core/text/Localization.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "ui/CancelKeyButton.h"
#include "ui/MenuNavigator.h"
#include "ui/services/BedSleepPoint.h"
#include "ui/services/FuelStation.h"
#include "ui/services/RefuelDialog.h"
#include "ui/services/RouletteScreen.h"
#include "ui/services/TransportCompanySelectScreen.h"
#include "ui/services/VehicleShopPoint.h"
#include "ui/services/VehicleShowcaseView.h"
#include "world/objects/WorldObject.h"

using namespace engine;

namespace {

// Looked up when a builder runs. The result is a plain string, so a label gets the text of the
// language set at that moment.
std::string tr(const char* key) { return Localization::translate(key); }

// An empty node that serves as a point: the stations keep its transform, and the position is
// relative to the parent, so the points move and turn with the station.
GameObject* marker(GameObject* parent, const char* name, Vector3 position) {
    GameObject* g = GameObject::createTemplate(name);
    g->transform()->setParent(parent->transform(), false);
    g->transform()->setLocalPosition(position);
    return g;
}

// The position is the cube's centre, so a pad 0.04 high at y = 0.02 rests on the ground.
void pad(GameObject* parent, const char* name, Vector3 position, Vector3 size, Color c) {
    Primitives::createChild(parent->transform(), PrimitiveType::Cube, name, Primitives::colouredMaterial(c), position, size);
}

// Sets g, which the builders pass in as null, so it has to run before anything is added to the
// station. The returned pointer is the same g.
GameObject* placed(const char* uid, GameObject*& g) {
    WorldObject* w = WorldKit::root(uid, g);
    w->important = true;  // loaded with the map: the winch and the map find every station
    return g;
}

// A fuel station: a forecourt with a pump island under a canopy; driving onto the forecourt opens
// the refuel dialog. The forecourt lies along the station's local x axis.
GameObject* fuelStation() {
    GameObject* g = nullptr;
    placed("FuelStation", g);
    auto* s = g->addComponent<FuelStation>();
    s->showName = "fuel_station";
    s->price = 1.25f;
    s->GPSPos.emplace_back(marker(g, "Gate", {0, 0, 0})->transform());
    // The forecourt pad ends at z = -8, so this point lies 2 units beyond it, clear of the area
    // that opens the dialog's pad.
    s->vehiclePos = marker(g, "VehiclePos", {0, 0.5f, -10})->transform();
    // The area reaches below the forecourt: a vehicle's origin sits at its wheels' contact.
    s->areaPos = marker(g, "Forecourt", {0, 1.5f, 0})->transform();
    pad(g, "Forecourt", {0, 0.02f, 0}, {10, 0.04f, 16}, Color(0.85f, 0.2f, 0.15f, 0.6f));
    // The island starts at x = 6 while the pad ends at x = 5, so a vehicle on the forecourt does
    // not stand in the pump. The canopy reaches from x = -3 to 9 and so covers the pump as well.
    WorldKit::part(g, "Pump", PrimitiveType::Cube, {6.5f, 1, 0}, {1, 2, 1.6f}, WorldKit::colour(Color(0.9f, 0.9f, 0.92f, 1)), true);
    WorldKit::part(g, "Canopy", PrimitiveType::Cube, {3, 5.5f, 0}, {12, 0.4f, 18}, WorldKit::colour(Color(0.85f, 0.2f, 0.15f, 1)), false);
    return g;
}

// A vehicle dealer: its desk on foot opens the showroom; bought vehicles stand on the lot.
GameObject* vehicleShop() {
    GameObject* g = nullptr;
    placed("VehicleShop", g);
    auto* s = g->addComponent<VehicleShopPoint>();
    s->showName = "shop";
    // These names match the last part of the "Icons/Vehicles/" paths in the reward icons; a
    // vehicle added here without an icon there has no picture from that table.
    s->vehicles = {"TractorSemitrailer", "TractorFlatbed", "CityBus", "Semitrailer", "FlatbedSemitrailer"};
    // Just inside the lot, whose pad runs from z = -13 to z = -35.
    s->GPSPos.emplace_back(marker(g, "Gate", {0, 0, -14})->transform());
    s->vehiclePos = marker(g, "VehiclePos", {0, 0.5f, -24})->transform();
    // The desk faces away from the hall: a visitor leaving steps out towards the lot.
    s->playerAreaPos = marker(g, "Desk", {0, 1.0f, -6})->transform();
    // Half a turn about y points the marker's forward axis to the station's -z, where the lot is;
    // the hall takes up z = -1 to 9.
    s->playerAreaPos->setLocalRotation(Quaternion::euler(0.0f, 180.0f, 0.0f));
    // The same point as VehiclePos and the centre of the lot's pad. Moving the lot means changing
    // all three positions together.
    s->vehicleCenter = marker(g, "Lot", {0, 0.5f, -24})->transform();
    pad(g, "Lot", {0, 0.02f, -24}, {12, 0.04f, 22}, Color(0.2f, 0.6f, 0.3f, 0.5f));
    WorldKit::part(g, "Hall", PrimitiveType::Cube, {0, 3, 4}, {16, 6, 10}, WorldKit::colour(Color(0.2f, 0.55f, 0.35f, 1)), true);
    pad(g, "Desk", {0, 0.03f, -6}, {3, 0.05f, 3}, Color(0.95f, 0.63f, 0.12f, 0.8f));
    return g;
}

// A motel room: walking up to the bed asks whether to sleep.
GameObject* motel() {
    GameObject* g = nullptr;
    placed("MotelBed", g);
    auto* b = g->addComponent<BedSleepPoint>();
    // Above the middle of the bed's pad, which lies in front of the room: the pad ends at z = -3.5
    // and the room begins at z = 0.
    b->areaPos = marker(g, "Bed", {0, 1.0f, -5})->transform();
    WorldKit::part(g, "Room", PrimitiveType::Cube, {0, 2, 3}, {8, 4, 6}, WorldKit::colour(Color(0.75f, 0.6f, 0.45f, 1)), true);
    pad(g, "Bed", {0, 0.25f, -5}, {2, 0.5f, 3}, Color(0.35f, 0.45f, 0.75f, 1));
    return g;
}

// Returns the button so that the caller can hook up a click and, on the closing buttons, add a
// CancelKeyButton.
Button* placedButton(Transform* parent, const char* name, const std::string& text, Vector2 at, Vector2 size = {220, 52},
                     Color color = uikit::kButton) {
    Button* b = uikit::button(parent, name, text, size, color);
    uikit::place(b->gameObject()->getComponent<RectTransform>(), at);
    return b;
}

// The target is looked up at the click through T::instance and not captured here, because the
// objects built in this file are templates: a captured pointer would lead to the template's
// component and not to that of the copy on screen. Without an instance the click does nothing. The
// listener keeps its own copy of f, so whatever f needs must be captured by value.
template <class T, class F>
void onClick(Button* b, F f) {
    b->onClick.addListener([f] {
        if (T* t = T::instance) f(*t);
    });
}

// A dimmed full-screen view (inactive until shown) with a panel in its middle; gives the panel.
Transform* modalPanel(GameObject* root, const char* viewName, Vector2 size, GameObject*& view) {
    // Handed back through the reference and still active. The caller switches it off once the
    // panel is filled and stores it in its component.
    view = uikit::stretchedNode(root->transform(), viewName)->gameObject();
    uikit::fullImage(view->transform(), "Dim", uikit::kDim);  // takes the pointer off what lies below
    return UIFactory::createImage(view->transform(), "Panel", uikit::kPanel, size)->transform();
}

// The dialog component sits on the root while just the view below it is hidden, so the component's
// own node stays active with the dialog closed. The same split is used by the company and roulette
// screens.
GameObject* refuelDialog() {
    GameObject* root = uikit::canvasTemplate("RefuelDialog", 1500);
    GameObject* view = nullptr;
    Transform* p = modalPanel(root, "View", {620, 320}, view);
    uikit::label(p, "Title", tr("fuel_station"), 30, {560, 50}, {0, 115});
    Slider* slider = UIFactory::createSlider(p, "Fuel", {520, 28});
    uikit::place(slider->gameObject()->getComponent<RectTransform>(), {0, 40});
    // Left empty here; the dialog gets the text through priceText.
    Text* price = uikit::label(p, "Price", "", 24, {560, 40}, {0, -10});
    auto* dialog = root->addComponent<RefuelDialog>();
    // Three buttons 180 wide at -200, 0 and 200 leave gaps of 20 and take up 580 of the panel's
    // 620.
    onClick<RefuelDialog>(placedButton(p, "Pay", tr("pay"), {-200, -100}, {180, 52}), [](RefuelDialog& d) { d.confirm(); });
    onClick<RefuelDialog>(placedButton(p, "Video", tr("fill_tank_video"), {0, -100}, {180, 52}, uikit::kAccent),
                          [](RefuelDialog& d) { d.watchAd(); });
    Button* close = placedButton(p, "Close", tr("cancel"), {200, -100}, {180, 52}, uikit::kButtonNo);
    onClick<RefuelDialog>(close, [](RefuelDialog& d) { d.hide(); });
    close->gameObject()->addComponent<CancelKeyButton>();
    // Hidden after the panel is filled, so a fresh copy starts closed.
    view->setActive(false);
    dialog->view = view;
    dialog->fuelSlider = slider;
    dialog->priceText = price;
    return root;
}

// The shop's menu over the showroom stage: name, price and level of the vehicle shown, the paint
// swatches, previous and next, buy and leave (also Escape).
GameObject* shopMenu() {
    GameObject* root = uikit::canvasTemplate("ShopMenus", 12);
    // Named by MenuNavigator's constant, so the node and the navigator cannot drift apart in
    // spelling.
    GameObject* menu = uikit::stretchedNode(root->transform(), MenuNavigator::shopMenu)->gameObject();
    Transform* m = menu->transform();
    // Unlike the dialogs, the component sits on the node that is switched off below, so it is
    // inactive together with the menu. The buttons are children of the same node and can be
    // clicked only while it is shown.
    auto* view = menu->addComponent<VehicleShowcaseView>();
    view->nameText = uikit::label(m, "Name", "", 30, {800, 50}, {0, 300});
    view->valueText = uikit::label(m, "Value", "", 26, {500, 40}, {0, 255});
    view->lockText = uikit::label(m, "Lock", "", 22, {500, 36}, {0, 215});
    onClick<VehicleShowcaseView>(placedButton(m, "Previous", "<", {-560, 0}, {80, 64}), [](VehicleShowcaseView& v) { v.prev(); });
    onClick<VehicleShowcaseView>(placedButton(m, "Next", ">", {560, 0}, {80, 64}), [](VehicleShowcaseView& v) { v.next(); });
    onClick<VehicleShowcaseView>(placedButton(m, "Buy", tr("buy"), {170, -300}, {220, 52}, uikit::kAccent),
                                 [](VehicleShowcaseView& v) { v.buy(); });
    Button* leave = placedButton(m, "Cancel", tr("exit"), {-170, -300}, {220, 52}, uikit::kButtonNo);
    onClick<VehicleShowcaseView>(leave, [](VehicleShowcaseView& v) { v.cancel(); });
    leave->gameObject()->addComponent<CancelKeyButton>();
    const Color swatches[] = {Color::white(), Color(0.8f, 0.1f, 0.1f, 1), Color(0.1f, 0.3f, 0.8f, 1), Color(0.95f, 0.75f, 0.1f, 1),
                              Color(0.1f, 0.1f, 0.12f, 1), Color(0.2f, 0.6f, 0.25f, 1)};
    // The count must equal the number of swatches: a smaller one drops colours, a larger one reads
    // past the array. The x positions run from -150 to 150 in steps of 60, centred under the
    // vehicle, with gaps of 12 between the 48 wide buttons.
    for (int i = 0; i < 6; ++i) {
        const Color c = swatches[i];
        Button* b = placedButton(m, ("Swatch" + std::to_string(i)).c_str(), "", {-150.0f + 60.0f * float(i), -230}, {48, 48}, c);
        // Each handler owns its colour, the same one the button is drawn in, as c ends with the
        // loop pass.
        onClick<VehicleShowcaseView>(b, [c](VehicleShowcaseView& v) { v.paint(c); });
    }
    menu->setActive(false);
    return root;
}

// Builds one hidden tile as the pattern for the companies and a SelectedView for the details of
// the chosen one. The row, the pattern and both views are handed to the component at the end.
GameObject* companySelect() {
    GameObject* root = uikit::canvasTemplate("TransportCompanySelect", 1400);
    GameObject* screen = nullptr;
    Transform* p = modalPanel(root, "Screen", {760, 460}, screen);
    auto* s = root->addComponent<TransportCompanySelectScreen>();
    uikit::label(p, "Title", tr("transport_company"), 30, {700, 50}, {0, 190});
    RectTransform* tiles = UIFactory::createNode(p, "Companies", {700, 120});
    uikit::place(tiles, {0, 90});
    auto* row = tiles->gameObject()->addComponent<HorizontalLayoutGroup>();
    row->spacing = 16;
    row->childAlignment = TextAnchor::MiddleCenter;
    // With control and expansion off, the group only places the tiles and they keep their 200 by
    // 100. Three of them with gaps of 16 need 632 of the row's 700; a fourth would run over the
    // edges.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;

    Button* tileButton = uikit::button(tiles->gameObject()->transform(), "Company", "", {200, 100});
    GameObject* tile = tileButton->gameObject();
    auto* item = tile->addComponent<TransportCompanyItem>();
    // Takes the button's own caption as the item's text, found by type, so the search has to come
    // before any other Text is added to the tile.
    item->text = tile->getComponentInChildren<Text>(true);
    GameObject* mark = UIFactory::createImage(tile->transform(), "Selected", uikit::kAccent, {200, 8})->gameObject();
    // The bar is 8 high, so at y = -46 it covers the bottom edge of the 100 high tile exactly,
    // from -50 to -42.
    uikit::place(mark->getComponent<RectTransform>(), {0, -46});
    item->selectedView = mark;
    // The pattern itself stays hidden; a copy made from it starts inactive and has to be switched
    // on.
    tile->setActive(false);

    // Groups what depends on a chosen company, including the Choose button. Close is a child of
    // the panel instead, so hiding this group does not take away the way out.
    GameObject* selected = uikit::stretchedNode(p, "SelectedView")->gameObject();
    s->vehicleNameText = uikit::label(selected->transform(), "VehicleName", "", 24, {700, 40}, {0, -20});
    s->vehiclePrevImage = UIFactory::createImage(selected->transform(), "Previous", uikit::kButton, {120, 60})->gameObject();
    uikit::place(s->vehiclePrevImage->getComponent<RectTransform>(), {-200, -80});
    s->vehicleNextImage = UIFactory::createImage(selected->transform(), "Vehicle", uikit::kAccent, {160, 80})->gameObject();
    uikit::place(s->vehicleNextImage->getComponent<RectTransform>(), {0, -80});
    onClick<TransportCompanySelectScreen>(placedButton(selected->transform(), "Choose", tr("choose"), {150, -180}, {220, 52}, uikit::kAccent),
                                          [](TransportCompanySelectScreen& t) { t.select(); });
    Button* close = placedButton(p, "Close", tr("cancel"), {-150, -180}, {220, 52}, uikit::kButtonNo);
    onClick<TransportCompanySelectScreen>(close, [](TransportCompanySelectScreen& t) { t.hide(); });
    close->gameObject()->addComponent<CancelKeyButton>();
    screen->setActive(false);
    s->screen = screen;
    // Mind the names: view is the row that holds the tiles, while screen is the whole dimmed view.
    s->view = tiles->gameObject();
    s->baseItem = tile;
    s->selectedView = selected;
    return root;
}

// One reward drawn small: an item's (or vehicle's) picture over its count, or a value's icon beside
// its amount.
RewardItemView* rewardView(Transform* parent, Vector2 size, int fontSize) {
    // The component gets two alternative subtrees, Item and Value, built over the same area.
    // Neither is switched off here, so whoever fills the view must choose between them or they
    // overlap.
    RectTransform* root = UIFactory::createNode(parent, "Reward", size);
    auto* v = root->gameObject()->addComponent<RewardItemView>();
    // Scaled from the shorter side to suit every caller: the popup's {380, 120} gives 66 and a
    // strip tile's {92, 92} gives about 51.
    const float iconSize = std::min(size.x, size.y) * 0.55f;
    RectTransform* item = UIFactory::createNode(root->transform(), "Item", size);
    Image* itemImage = UIFactory::createImage(item->transform(), "Icon", Color::white(), {iconSize, iconSize});
    // Raised to leave room for the count. At a height of 120 the icon's lower edge is at about -19
    // and the count, with a font size of 28, starts at about -20.
    uikit::place(itemImage->rectTransform(), {0, size.y * 0.12f});
    // Images and texts in here do not catch the pointer, so a reward does not block whatever it is
    // drawn on.
    itemImage->raycastTarget = false;
    Text* itemCount = uikit::label(item->transform(), "Count", "", fontSize, {size.x, float(fontSize) + 8}, {0, -size.y * 0.32f});
    itemCount->raycastTarget = false;
    v->itemView = item->gameObject();
    v->itemImage = itemImage;
    v->itemCountText = itemCount;
    RectTransform* value = UIFactory::createNode(root->transform(), "Value", size);
    auto* row = value->gameObject()->addComponent<HorizontalLayoutGroup>();
    row->spacing = 4;
    row->childAlignment = TextAnchor::MiddleCenter;
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    Image* valueImage = UIFactory::createImage(value->transform(), "Icon", Color::white(), {iconSize * 0.6f, iconSize * 0.6f});
    valueImage->raycastTarget = false;
    // What the icon leaves of the width, less 8 for the gap and a margin: in the popup 380 - 39.6
    // - 8 = 332.4, which with the icon and the spacing of 4 makes 376.
    Text* valueCount = uikit::label(value->transform(), "Amount", "", fontSize, {size.x - iconSize * 0.6f - 8, float(fontSize) + 8});
    valueCount->raycastTarget = false;
    v->valueView = value->gameObject();
    v->valueImage = valueImage;
    v->valueCountText = valueCount;
    return v;
}

// The information list's slot: its rarity colour, the reward and the rarity's name.
RouletteSlotView* slotTemplate(Transform* parent, Vector2 size) {
    Image* bg = UIFactory::createImage(parent, "Slot", uikit::kButton, size);
    auto* v = bg->gameObject()->addComponent<RouletteSlotView>();
    v->background = bg;
    // Keeps 26 free for the rarity's name. In a slot 100 high the reward is 74 high and, moved up
    // by 10, spans -27 to 47, while the name below spans -47 to -29.
    RewardItemView* reward = rewardView(bg->transform(), {size.x - 8, size.y - 26}, 16);
    uikit::place(RectTransform::of(reward->gameObject()), {0, 10});
    v->rewardView = reward;
    Text* chance = uikit::label(bg->transform(), "Chance", "", 13, {size.x - 8, 18}, {0, -size.y / 2 + 12});
    chance->raycastTarget = false;
    v->chanceText = chance;
    // Only a pattern, like the company tile: the copies are what gets shown.
    bg->gameObject()->setActive(false);
    return v;
}

// The strip's tile. Its animator grows the selected tile and dims the tiles far from the centre.
RouletteRewardTile* tileTemplate(Transform* parent, Vector2 size) {
    Image* bg = UIFactory::createImage(parent, "Tile", uikit::kButton, size);
    auto* v = bg->gameObject()->addComponent<RouletteRewardTile>();
    v->background = bg;
    v->rewardView = rewardView(bg->transform(), size - Vector2(8, 8), 16);
    // Size and opacity run on separate layers, so a tile can be selected or not and near or far in
    // any combination without a state for each pair.
    auto controller = AnimatorController::create("RouletteTile");
    // The default of 0.5 lies beyond the 0.3 threshold below, so a tile whose distance has not
    // been set yet counts as far.
    controller->addParameter("Distance", AnimatorParameterType::Float, 0.5f);
    controller->addParameter("Selected", AnimatorParameterType::Bool);
    // Both keys hold the same value, so a clip does not move anything by itself: it pins the scale
    // for its state, and the size changes when the state does.
    auto scaled = [](const char* name, float scale) {
        auto c = uikit::clip(name, 0.1f);
        uikit::linear(*c, "", "RectTransform.localScale.x", {{0.0f, scale}, {0.1f, scale}});
        uikit::linear(*c, "", "RectTransform.localScale.y", {{0.0f, scale}, {0.1f, scale}});
        return c;
    };
    controller->addState("Normal", scaled("TileNormal", 1.0f));
    controller->addState("Selected", scaled("TileSelected", 1.15f));
    // Driven by one flag in both directions, so clearing "Selected" is enough to bring the tile
    // back to its normal size.
    controller->addTransition("Normal", "Selected")->when(AnimatorCondition::Mode::If, "Selected");
    controller->addTransition("Selected", "Normal")->when(AnimatorCondition::Mode::IfNot, "Selected");
    // The returned index has to be passed to every state and transition of the fade; left out,
    // they would land with the scale states.
    const int fade = controller->addLayer("Fade");
    auto alpha = [](const char* name, float a) {
        auto c = uikit::clip(name, 0.1f);
        uikit::linear(*c, "", "Graphic.color.a", {{0.0f, a}, {0.1f, a}});
        return c;
    };
    controller->addState("Near", alpha("TileNear", 1.0f), fade);
    controller->addState("Far", alpha("TileFar", 0.55f), fade);
    // Above 0.3 the tile fades and below it returns: 0.31 leads to Far, 0.29 to Near. At exactly
    // 0.3 neither condition holds and the tile keeps its state.
    controller->addTransition("Near", "Far", fade)->when(AnimatorCondition::Mode::Greater, "Distance", 0.3f);
    controller->addTransition("Far", "Near", fade)->when(AnimatorCondition::Mode::Less, "Distance", 0.3f);
    uikit::animator(bg->gameObject(), controller);
    bg->gameObject()->setActive(false);
    return v;
}

// Builds two views in one panel, InfoView with the list of rewards and SpinView with the running
// strip, plus a separate reward popup. All of them share one root, which carries both the
// RouletteScreen and the RewardPopup.
GameObject* roulette() {
    GameObject* root = uikit::canvasTemplate("Roulette", 1300);
    GameObject* screen = nullptr;
    Transform* p = modalPanel(root, "Screen", {900, 460}, screen);
    auto* r = root->addComponent<RouletteScreen>();
    r->configure("Career/Roulette");
    uikit::label(p, "Title", tr("roulette"), 30, {800, 50}, {0, 190});

    GameObject* info = uikit::stretchedNode(p, "InfoView")->gameObject();
    // Room for six slots: 6 * 130 + 5 * 8 = 820 of 860. A seventh would need 958.
    RectTransform* rows = UIFactory::createNode(info->transform(), "Slots", {860, 110});
    uikit::place(rows, {0, 40});
    auto* layout = rows->gameObject()->addComponent<HorizontalLayoutGroup>();
    layout->spacing = 8;
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    // The row is the parent of the pattern slot, so copies added to it are lined up by the layout
    // group.
    r->infoItemsView = rows->gameObject();
    r->infoBaseItem = slotTemplate(rows->gameObject()->transform(), {130, 100});
    onClick<RouletteScreen>(placedButton(info->transform(), "Spin", tr("spin"), {150, -170}, {220, 52}, uikit::kAccent),
                            [](RouletteScreen& s) { s.spin(); });
    // Belongs to InfoView, so the button and its cancel key go away whenever that view is switched
    // off, as for a running spin.
    Button* close = placedButton(info->transform(), "Close", tr("back"), {-150, -170}, {220, 52}, uikit::kButtonNo);
    onClick<RouletteScreen>(close, [](RouletteScreen& s) { s.hide(); });
    close->gameObject()->addComponent<CancelKeyButton>();

    GameObject* spin = uikit::stretchedNode(p, "SpinView")->gameObject();
    // Has no layout group, unlike the slots' row, so nothing in the template arranges the tiles;
    // their positions are left to the code that moves the strip.
    RectTransform* strip = UIFactory::createNode(spin->transform(), "Strip", {880, 110});
    r->spinItemsView = strip->gameObject();
    r->spinBaseItem = tileTemplate(strip->gameObject()->transform(), {100, 100});
    // The pointer over the strip's centre nods at every new tile.
    Image* pointer = UIFactory::createImage(spin->transform(), "Pointer", uikit::kAccent, {6, 130});
    auto pointerController = AnimatorController::create("RoulettePointer");
    auto nod = uikit::clip("PointerNod", 0.15f);
    // Widens the 6 unit pointer to about 13 and lets it shrink back. The last key is 1.0, so the
    // pointer ends at its normal width.
    uikit::linear(*nod, "", "RectTransform.localScale.x", {{0.0f, 2.2f}, {0.15f, 1.0f}});
    // No transition joins the two states, so the nod plays only when code starts "Anim" through
    // pointerAnim.
    pointerController->addState("Idle");
    pointerController->addState("Anim", nod);
    r->pointerAnim = uikit::animator(pointer->gameObject(), pointerController);
    // InfoView is left active, so the screen starts on the list of rewards.
    spin->setActive(false);

    GameObject* popupView = nullptr;
    // A child of the root and not of Screen, so the popup can be shown whether or not the
    // roulette's own view is.
    Transform* box = modalPanel(root, "RewardPopup", {420, 220}, popupView);
    auto* popup = root->addComponent<RewardPopup>();
    RewardItemView* reward = rewardView(box, {380, 120}, 28);
    uikit::place(RectTransform::of(reward->gameObject()), {0, 30});
    popup->rewardView = reward;
    // Goes to the RewardPopup instance and not to the RouletteScreen on the same root, so this
    // click does not call the roulette's hide().
    onClick<RewardPopup>(placedButton(box, "Ok", tr("ok"), {0, -60}, {180, 50}), [](RewardPopup& rp) { rp.hide(); });
    popupView->setActive(false);
    popup->screen = popupView;

    screen->setActive(false);
    r->screen = screen;
    r->infoView = info;
    r->spinView = spin;
    return root;
}

// Makes one builder available under both path prefixes, so "MotelBed" is found as
// "Editor/Final/MotelBed" and as "Editor/Objects/MotelBed". A station registered under just one of
// them would be missing for whoever asks by the other.
void registerPlaceable(const std::string& uid, Resources::TemplateBuilder builder) {
    Resources::registerTemplate("Editor/Final/" + uid, builder);
    Resources::registerTemplate("Editor/Objects/" + uid, builder);
}

// Passes the builders on without calling them, so no text is translated and no object is made by
// this lambda itself. Each uid repeats the one its builder gives to placed(), and the two must be
// kept equal.
const ContentRegistration registration([] {
    registerPlaceable("FuelStation", fuelStation);
    registerPlaceable("VehicleShop", vehicleShop);
    registerPlaceable("MotelBed", motel);
    Resources::registerTemplate(RefuelDialog::templatePath, refuelDialog);
    Resources::registerTemplate("UI/ShopMenu", shopMenu);
    Resources::registerTemplate(TransportCompanySelectScreen::templatePath, companySelect);
    Resources::registerTemplate(RouletteScreen::templatePath, roulette);
});

}  // namespace
