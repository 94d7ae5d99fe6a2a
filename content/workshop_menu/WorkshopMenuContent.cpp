// The workshop menu ("ModMenu") with its panels, palette, colour wheel and bill, and the section
// buttons it makes per mod ("ModSectionButtons/" + section).
#include <cctype>
#include <string>

#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "content/workshop_menu/ColorWheelParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/MenuNavigator.h"
#include "ui/CancelKeyButton.h"
#include "core/text/Localization.h"
#include "ui/workshop/BillView.h"
#include "ui/workshop/StatRow.h"
#include "ui/workshop/ColorPicker.h"
#include "ui/workshop/ColorSwatchButton.h"
#include "ui/workshop/DecalEditorPanel.h"
#include "ui/workshop/DecalItem.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/ModOptionList.h"
#include "ui/workshop/PointActionButton.h"
#include "vehicles/workshop/ModPoint.h"
#include "ui/workshop/SkinModPanel.h"
#include "ui/workshop/SuspensionHeightPanel.h"
#include "ui/workshop/WorkshopSectionButton.h"

using namespace engine;

namespace {

// Shared by the panel, the scroll view cut from it and the two decal views, which must cover the
// panel exactly. The hand-placed rows at the foot of the panels also count on the width of 420.
const Vector2 kPanelSize{420, 300};

// The text is looked up while a builder runs and then stored in the label, so it is in the
// language set at that moment.
std::string tr(const char* key) { return Localization::translate(key); }

// Anchors and pivot take the same point, so the position is the offset from that point of the
// parent to the same point of the rect. With {1, 0} and {-10, 10} the bottom right corner lies 10
// in from both edges.
RectTransform* anchored(RectTransform* rt, Vector2 anchor, Vector2 position) {
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setAnchoredPosition(position);
    return rt;
}

// The anchor is a corner or an edge middle, and the offset must point inwards: negative x at the
// right, negative y at the top. To pass a colour, the size has to be written out as well.
Button* cornerButton(Transform* parent, const char* name, const std::string& text, Vector2 anchor, Vector2 position,
                     Vector2 size = {170, 48}, Color color = uikit::kButton) {
    Button* b = uikit::button(parent, name, text, size, color);
    anchored(b->gameObject()->getComponent<RectTransform>(), anchor, position);
    return b;
}

// A panel of the mod view, at the left of the screen below the section buttons, hidden.
GameObject* panelNode(Transform* parent, const char* name) {
    Image* panel = UIFactory::createImage(parent, name, uikit::kPanel, kPanelSize);
    // All four panels take this one spot, so two shown together would cover each other. The top
    // edge is 150 - 40 = 110 above the middle of the screen, which leaves 22 below the section
    // buttons, whose lower edge is at 160 - 28 = 132.
    anchored(panel->rectTransform(), {0, 0.5f}, {16, -40});
    panel->gameObject()->setActive(false);
    return panel->gameObject();
}

// A scrolling grid of tiles on a panel; returns the grid's content.
GameObject* tileGrid(Transform* panel, Vector2 cell) {
    // The view is 400 by 220 and raised by 15, so 55 stay free below it in a panel 300 high. The
    // 40 high revert button, 10 from the bottom, fits in that strip; a taller view would run into
    // it.
    ScrollRect* scroll = UIFactory::createScrollView(panel, "Scroll", {kPanelSize.x - 20, kPanelSize.y - 80});
    uikit::place(scroll->gameObject()->getComponent<RectTransform>(), {0, 15});
    GameObject* content = scroll->content()->gameObject();
    // The layout group places whatever is put into the content, so tiles need no positions of
    // their own. Three 96 wide tiles take 304 of the 400; a fourth would need 408.
    auto* grid = content->addComponent<GridLayoutGroup>();
    grid->cellSize = cell;
    grid->spacing = {8, 8};
    return content;
}

// Makes the button but ties it to nothing; the calling panel stores it in its own component.
Button* revertButton(Transform* panel) {
    Button* b = uikit::button(panel, "Revert", tr("revert"), {150, 40});
    anchored(b->gameObject()->getComponent<RectTransform>(), {1, 0}, {-10, 10});
    return b;
}

// Tile, grid and revert button are joined by a ModOptionList on the panel, which the menu then
// reaches through objectSetUI. The tile is a child of the panel and not of the grid, so that the
// layout does not give it a cell.
void buildOptionPanel(Transform* parent, ModMenu* menu) {
    GameObject* panel = panelNode(parent, "ObjectSetPanel");
    GameObject* grid = tileGrid(panel->transform(), {96, 96});
    // The tile template, kept hidden beside the grid.
    Image* tile = UIFactory::createImage(panel->transform(), "Tile", uikit::kButton, {96, 96});
    GameObject* t = tile->gameObject();
    // The button sits on the tile itself, so the whole 96 by 96 face takes the click and not just
    // the picture or the name.
    auto* button = t->addComponent<Button>();
    Text* name = uikit::label(t->transform(), "Name", "", 13, {90, 40}, {0, 18});
    GameObject* image = UIFactory::createNode(t->transform(), "Image", {60, 40})->gameObject();
    Image* none = UIFactory::createImage(t->transform(), "NoneImage", {0.5f, 0.2f, 0.2f, 1}, {40, 6});
    Image* check = UIFactory::createImage(t->transform(), "Check", uikit::kAccent, {18, 18});
    anchored(check->rectTransform(), {1, 1}, {-4, -4});
    Image* video = UIFactory::createImage(t->transform(), "Video", {0.2f, 0.5f, 0.9f, 1}, {80, 22});
    uikit::place(video->rectTransform(), {0, -30});
    uikit::label(video->transform(), "Text", tr("video"), 13, {80, 22});
    // These badges, the video label and the price share the place {0, -30} at the foot of the
    // tile, so two of them shown at once would overlap. The node name doubles as the text and is
    // not translated.
    auto social = [&](const char* n, Color c) {
        Image* v = UIFactory::createImage(t->transform(), n, c, {80, 22});
        uikit::place(v->rectTransform(), {0, -30});
        uikit::label(v->transform(), "Text", n, 12, {80, 22});
        return v->gameObject();
    };
    GameObject* facebook = social("facebook", {0.23f, 0.35f, 0.6f, 1});
    GameObject* instagram = social("instagram", {0.75f, 0.2f, 0.5f, 1});
    GameObject* youtube = social("youtube", {0.8f, 0.1f, 0.1f, 1});
    RectTransform* money = UIFactory::createNode(t->transform(), "Price", {90, 22});
    uikit::place(money, {0, -30});
    Text* moneyText = uikit::label(money->transform(), "Text", "", 14, {90, 22});
    // The search returns the tile's own image too, which has to stay a target or the button would
    // get no clicks; everything on top of it lets the pointer through. Graphics added after this
    // loop would not be covered, so create them above it.
    for (Graphic* g : t->getComponentsInChildren<Graphic>(true))
        if (g->gameObject() != t) g->raycastTarget = false;
    auto* view = t->addComponent<ObjectSetItemView>();
    view->image = image;
    view->noneImage = none->gameObject();
    view->check = check->gameObject();
    view->videoButton = video->gameObject();
    view->facebookView = facebook;
    view->instagramView = instagram;
    view->youtubeView = youtube;
    view->moneyView = money->gameObject();
    view->moneyText = moneyText;
    view->nameText = name;
    view->button = button;
    // Hidden last, once the view holds all its parts.
    t->setActive(false);

    auto* list = panel->addComponent<ModOptionList>();
    list->baseItem = t;
    list->view = grid;
    list->revertButton = revertButton(panel->transform());
    menu->objectSetUI = list;
}

// Two components share the work: SkinList holds the tile and the grid, and SkinModPanel holds that
// list together with the slot, colour, add and revert controls. The menu is given only the
// SkinModPanel.
void buildPaintPanel(Transform* parent, ModMenu* menu) {
    GameObject* panel = panelNode(parent, "PaintPanel");
    GameObject* grid = tileGrid(panel->transform(), {96, 96});
    auto* list = panel->addComponent<SkinList>();

    Image* tile = UIFactory::createImage(panel->transform(), "Tile", uikit::kButton, {96, 96});
    GameObject* t = tile->gameObject();
    auto* button = t->addComponent<Button>();
    // A RawImage, unlike the Image of the other tiles, draws a plain texture, which is what a skin
    // is.
    RawImage* picture = UIFactory::createNode(t->transform(), "Image", {80, 56})->gameObject()->addComponent<RawImage>();
    uikit::place(picture->rectTransform(), {0, 10});
    Text* name = uikit::label(t->transform(), "Name", "", 12, {90, 18}, {0, 30});
    Image* check = UIFactory::createImage(t->transform(), "Check", uikit::kAccent, {18, 18});
    anchored(check->rectTransform(), {1, 1}, {-4, -4});
    Image* video = UIFactory::createImage(t->transform(), "Video", {0.2f, 0.5f, 0.9f, 1}, {80, 22});
    uikit::place(video->rectTransform(), {0, -32});
    uikit::label(video->transform(), "Text", tr("video"), 13, {80, 22});
    RectTransform* money = UIFactory::createNode(t->transform(), "Price", {90, 22});
    uikit::place(money, {0, -32});
    Text* moneyText = uikit::label(money->transform(), "Text", "", 14, {90, 22});
    // As with the option tile, only the tile's own image may take the pointer, and the loop must
    // stay below the last graphic.
    for (Graphic* g : t->getComponentsInChildren<Graphic>(true))
        if (g->gameObject() != t) g->raycastTarget = false;
    auto* item = t->addComponent<SkinItem>();
    item->image = picture;
    item->nameText = name;
    item->videoButton = video->gameObject();
    item->moneyView = money->gameObject();
    item->moneyText = moneyText;
    item->check = check->gameObject();
    item->button = button;
    t->setActive(false);

    // The last tile adds a picture of the player's own.
    Button* add = uikit::button(grid->transform(), "AddSkin", "+", {96, 96});
    // The add button lives in the grid among the tiles, so the list gets it as ignoreChild to tell
    // it from them. The template stays outside the grid and needs no such mark.
    list->baseItem = t;
    list->view = grid;
    list->ignoreChild = add->gameObject();

    auto* p = panel->addComponent<SkinModPanel>();
    p->skins = list;
    p->addSkinButton = add;
    // The paint slots the section may follow, then "none".
    RectTransform* slots = UIFactory::createNode(panel->transform(), "Slots", {162, 36});
    // The foot of the panel is filled almost to the unit. Three slots take 3 * 50 + 2 * 6 = 162
    // and end at 172, the colour view runs from 176 to 256, and the revert button starts at 420 -
    // 10 - 150 = 260. Widening one means moving the others.
    anchored(slots, {0, 0}, {10, 10});
    auto* row = slots->gameObject()->addComponent<HorizontalLayoutGroup>();
    row->spacing = 6;
    // The layout only places the buttons; with control and expansion off they keep their 50 by 34.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    const char* slotNames[] = {"1", "2", "-"};
    // Button and mark are appended in the same pass, so one index names the same slot in
    // groupButtons and groupCheck. Indices 0 and 1 are the slots, 2 is the "-" entry.
    for (const char* n : slotNames) {
        Button* b = uikit::button(slots->transform(), std::string("Slot") + n, n, {50, 34});
        Image* mark = UIFactory::createImage(b->transform(), "Check", uikit::kAccent, {12, 12});
        anchored(mark->rectTransform(), {1, 1}, {-2, -2});
        // The mark lies on the button and must not take its clicks.
        mark->raycastTarget = false;
        p->groupButtons.emplace_back(b);
        p->groupCheck.emplace_back(mark->gameObject());
    }
    GameObject* colorView = UIFactory::createNode(panel->transform(), "Color", {80, 36})->gameObject();
    anchored(colorView->getComponent<RectTransform>(), {0, 0}, {176, 10});
    Image* swatch = UIFactory::createImage(colorView->transform(), "Swatch", Color::white(), {30, 30});
    uikit::place(swatch->rectTransform(), {-22, 0});
    Button* pick = uikit::button(colorView->transform(), "Pick", tr("color"), {44, 30});
    // The button is just 44 wide, and a translated word may be longer than that.
    uikit::shrinkToFit(pick);
    uikit::place(pick->gameObject()->getComponent<RectTransform>(), {16, 0});
    p->color1View = colorView;
    p->color1Image = swatch;
    p->colorButton = pick;
    p->revertButton = revertButton(panel->transform());
    menu->paintUI = p;
}

// The slider's range is not set here, unlike that of the decal size; it reaches the panel with the
// limits it was created with.
void buildSuspensionPanel(Transform* parent, ModMenu* menu) {
    GameObject* panel = panelNode(parent, "SuspensionPanel");
    uikit::label(panel->transform(), "Title", tr("suspension"), 20, {380, 36}, {0, 100});
    Slider* slider = UIFactory::createSlider(panel->transform(), "Height", {360, 26});
    uikit::place(slider->gameObject()->getComponent<RectTransform>(), {0, 20});
    auto* p = panel->addComponent<SuspensionHeightPanel>();
    p->heightSlider = slider;
    p->revertButton = revertButton(panel->transform());
    menu->suspensionUI = p;
}

// The panel holds two views of the same size: the grid of decals, which starts shown, and the
// controls for a single decal, which start hidden. Both go to DecalEditorPanel, and they cover
// each other if shown together.
void buildDecalPanel(Transform* parent, ModMenu* menu) {
    GameObject* panel = panelNode(parent, "DecalPanel");
    GameObject* list = UIFactory::createNode(panel->transform(), "Decals", kPanelSize)->gameObject();
    // The grid hangs on the list node and not on the panel, so hiding that node hides the whole
    // grid. The node has the panel's size because tileGrid measures from it.
    GameObject* grid = tileGrid(list->transform(), {96, 110});

    Image* tile = UIFactory::createImage(panel->transform(), "Tile", uikit::kButton, {96, 110});
    GameObject* t = tile->gameObject();
    Image* picture = UIFactory::createImage(t->transform(), "Image", Color::white(), {64, 64});
    uikit::place(picture->rectTransform(), {0, 14});
    // Targets are switched off one by one here instead of in a loop over all graphics, since the
    // buy button on this tile has to keep its own clicks.
    picture->raycastTarget = false;
    RectTransform* money = UIFactory::createNode(t->transform(), "Price", {60, 20});
    anchored(money, {0, 0}, {4, 4});
    Text* moneyText = uikit::label(money->transform(), "Text", "", 12, {60, 20});
    moneyText->raycastTarget = false;
    Button* buy = uikit::button(t->transform(), "Buy", "+", {26, 22});
    // The price ends at 4 + 60 = 64 and the button starts at 96 - 4 - 26 = 66, so the two just
    // clear each other.
    anchored(buy->gameObject()->getComponent<RectTransform>(), {1, 0}, {-4, 4});
    Image* countBack = UIFactory::createImage(t->transform(), "Count", uikit::kAccent, {26, 20});
    anchored(countBack->rectTransform(), {1, 1}, {-4, -4});
    countBack->raycastTarget = false;
    Text* count = uikit::label(countBack->transform(), "Text", "0", 12, {26, 20});
    count->raycastTarget = false;
    auto* item = t->addComponent<DecalItem>();
    item->image = picture;
    item->buyButton = buy;
    item->moneyView = money->gameObject();
    item->moneyText = moneyText;
    item->countText = count;
    item->countView = countBack->gameObject();
    t->setActive(false);

    GameObject* one = UIFactory::createNode(panel->transform(), "Decal", kPanelSize)->gameObject();
    Slider* size = UIFactory::createSlider(one->transform(), "Size", {300, 24});
    uikit::place(size->gameObject()->getComponent<RectTransform>(), {0, 60});
    // The lower limit stays above zero, so the slider cannot give a decal a size of nothing.
    size->setMinValue(0.2f);
    size->setMaxValue(3.0f);
    GameObject* colorView = UIFactory::createNode(one->transform(), "Color", {300, 48})->gameObject();
    Image* swatch = UIFactory::createImage(colorView->transform(), "Swatch", Color::white(), {48, 40});
    uikit::place(swatch->rectTransform(), {-110, 0});
    Button* colorButton = uikit::button(colorView->transform(), "Pick", tr("color"), {200, 40});
    uikit::place(colorButton->gameObject()->getComponent<RectTransform>(), {40, 0});
    Button* remove = uikit::button(one->transform(), "Delete", tr("delete"), {200, 44}, uikit::kButtonNo);
    uikit::place(remove->gameObject()->getComponent<RectTransform>(), {0, -60});
    one->setActive(false);

    // A child of the mod view and not of the panel, so hiding the panel leaves it as it is; it has
    // to be switched on and off by itself. Hiding the mod view does hide it.
    GameObject* aids = UIFactory::createNode(parent, "DecalPoints")->gameObject();
    aids->setActive(false);

    auto* p = panel->addComponent<DecalEditorPanel>();
    p->decalsPoints = aids;
    p->baseItem = t;
    p->view = grid;
    p->decalsView = list;
    p->decalView = one;
    p->color1View = colorView;
    p->color1Image = swatch;
    p->sizeSlider = size;
    p->deleteButton = remove;
    p->colorButton = colorButton;
    p->revertButton = revertButton(panel->transform());
    menu->decalUI = p;
}

// The menu receives the view and its two buttons, but not the swatches, which are found only as
// children of the view.
void buildPalette(Transform* parent, ModMenu* menu) {
    GameObject* view = uikit::stretchedNode(parent, "ColorPalette")->gameObject();
    Image* panel = UIFactory::createImage(view->transform(), "Panel", uikit::kPanel, {460, 300});
    RectTransform* grid = UIFactory::createNode(panel->transform(), "Swatches", {420, 180});
    uikit::place(grid, {0, 40});
    auto* layout = grid->gameObject()->addComponent<GridLayoutGroup>();
    // Seven swatches fit in a row, 7 * 48 + 6 * 10 = 396 of 420, so the twelve make rows of seven
    // and five. Three rows, 164 of 180 high, is the most the node holds.
    layout->cellSize = {48, 48};
    layout->spacing = {10, 10};
    const Color swatches[] = {
        {1, 1, 1, 1},       {0.1f, 0.1f, 0.1f, 1}, {0.55f, 0.55f, 0.57f, 1}, {0.8f, 0.1f, 0.1f, 1},
        {0.95f, 0.45f, 0.1f, 1}, {0.95f, 0.8f, 0.15f, 1}, {0.2f, 0.6f, 0.2f, 1}, {0.1f, 0.35f, 0.15f, 1},
        {0.15f, 0.45f, 0.85f, 1}, {0.1f, 0.15f, 0.4f, 1}, {0.5f, 0.2f, 0.6f, 1}, {0.45f, 0.3f, 0.2f, 1},
    };
    // Numbers the nodes from Swatch0 to Swatch11, so that their names differ.
    int n = 0;
    for (Color c : swatches) {
        Image* s = UIFactory::createImage(grid->transform(), "Swatch" + std::to_string(n++), c, {48, 48});
        auto* swatch = s->gameObject()->addComponent<ColorSwatchButton>();
        // The colour is not passed on its own; the image is the one place where the swatch keeps
        // it.
        swatch->image = s;
        swatch->button = s->gameObject()->addComponent<Button>();
    }
    Button* wheel = uikit::button(panel->transform(), "Custom", tr("custom_color"), {200, 44});
    uikit::place(wheel->gameObject()->getComponent<RectTransform>(), {-110, -110});
    Button* close = uikit::button(panel->transform(), "Close", tr("cancel"), {200, 44}, uikit::kButtonNo);
    uikit::place(close->gameObject()->getComponent<RectTransform>(), {110, -110});
    view->setActive(false);
    menu->colorPalete = view;
    menu->wheelButton = wheel;
    // Closing the palette drops the pending colour, as the back button does.
    menu->paletteCloseButton = close;
}

// Rows are meant to be made from one hidden template and stacked by the layout, with the total
// kept outside the stack so that it stays in place however many there are.
void buildBill(Transform* parent, ModMenu* menu) {
    GameObject* view = uikit::stretchedNode(parent, "Bill")->gameObject();
    uikit::fullImage(view->transform(), "Dim", uikit::kDim);
    Image* panel = UIFactory::createImage(view->transform(), "Panel", uikit::kPanel, {600, 440});
    uikit::label(panel->transform(), "Title", tr("bill"), 24, {560, 40}, {0, 185});
    RectTransform* rows = UIFactory::createNode(panel->transform(), "Rows", {560, 260});
    uikit::place(rows, {0, 30});
    auto* layout = rows->gameObject()->addComponent<VerticalLayoutGroup>();
    layout->spacing = 4;
    // Without these two settings the layout could stretch a few rows over the whole height. As it
    // is they stay 30 high, and seven of them take 7 * 30 + 6 * 4 = 234 of the 260.
    layout->childForceExpandHeight = false;
    layout->childControlHeight = false;
    Text* total = uikit::label(panel->transform(), "Total", "", 22, {560, 36}, {0, -125});
    Button* cancel = uikit::button(panel->transform(), "Cancel", tr("cancel"), {200, 52}, uikit::kButtonNo);
    uikit::place(cancel->gameObject()->getComponent<RectTransform>(), {-115, -185});
    cancel->gameObject()->addComponent<CancelKeyButton>();
    Button* pay = uikit::button(panel->transform(), "Pay", tr("pay"), {200, 52});
    uikit::place(pay->gameObject()->getComponent<RectTransform>(), {115, -185});

    // The template is a child of the panel and not of Rows, so it takes no place in the stack.
    RectTransform* row = UIFactory::createNode(panel->transform(), "Row", {560, 30});
    Text* label = UIFactory::createText(row->transform(), "Label", "", 18, {400, 30});
    // Label and value hang on opposite edges, and 400 + 160 fills the row's 560 exactly. Widening
    // one without narrowing the other makes them overlap.
    anchored(label->rectTransform(), {0, 0.5f}, {0, 0});
    label->setColor(uikit::kLight);
    label->alignment = TextAnchor::MiddleLeft;
    Text* value = UIFactory::createText(row->transform(), "Value", "", 18, {160, 30});
    anchored(value->rectTransform(), {1, 0.5f}, {0, 0});
    value->setColor(uikit::kLight);
    value->alignment = TextAnchor::MiddleRight;
    auto* billRow = row->gameObject()->addComponent<StatRow>();
    billRow->nameText = label;
    billRow->valueText = value;
    row->gameObject()->setActive(false);

    auto* bill = view->addComponent<BillView>();
    bill->baseItem = row->gameObject();
    bill->view = rows->gameObject();
    bill->valueText = total;
    bill->payButton = pay;
    bill->cancelButton = cancel;
    view->setActive(false);
    menu->checkoutUI = bill;
}

// ModMenu is added first because the builders below write their parts straight into its fields.
// Siblings made later draw over earlier ones, so palette, wheel and bill must come after the mod
// view to lie on top of it.
GameObject* buildWorkshopMenu() {
    GameObject* root = uikit::canvasTemplate("WorkshopMenu", 20);
    // The node takes its name from the MenuNavigator constant, so the two cannot drift apart.
    GameObject* m = uikit::stretchedNode(root->transform(), MenuNavigator::modMenu)->gameObject();
    Transform* mt = m->transform();
    auto* menu = m->addComponent<ModMenu>();

    // The vehicle shown and the switching between the vehicles.
    Text* name = uikit::label(mt, "VehicleName", "", 26, {600, 44});
    anchored(name->rectTransform(), {0.5f, 1}, {0, -16});
    menu->nameText = name;
    // The name is 600 wide and reaches 300 to either side. At 360 a 60 wide button starts at 330,
    // which leaves a gap of 30.
    menu->prevButton = cornerButton(mt, "Prev", "<", {0.5f, 1}, {-360, -14}, {60, 48});
    menu->nextButton = cornerButton(mt, "Next", ">", {0.5f, 1}, {360, -14}, {60, 48});
    Button* leave = cornerButton(mt, "Leave", tr("exit"), {0, 0}, {16, 16}, {170, 48}, uikit::kButtonNo);
    leave->gameObject()->addComponent<CancelKeyButton>();
    menu->cancelButton = leave;
    menu->checkoutButton = cornerButton(mt, "Checkout", tr("checkout"), {1, 0}, {-16, 16}, {200, 48});

    // While no point is selected: the points' own buttons show on the vehicle.
    GameObject* points = uikit::stretchedNode(mt, "ModPoints")->gameObject();
    Text* hint = uikit::label(points->transform(), "Hint", tr("select_mod_point"), 20, {600, 36});
    // Under the display's row of money, clock and level (which ends 136 below the top).
    anchored(hint->rectTransform(), {0.5f, 1}, {0, -146});
    // The wide line of text must not take the pointer from what lies behind it.
    hint->raycastTarget = false;
    menu->modPoints = points;

    // While a point is selected: its sections, the panel of one, copy, paste, revert and back.
    GameObject* view = uikit::stretchedNode(mt, "ModView")->gameObject();
    RectTransform* sections = UIFactory::createNode(view->transform(), "Sections", {420, 56});
    // Three section buttons of 130 with gaps of 8 take 406 of the 420, the width of the panel
    // below.
    anchored(sections, {0, 0.5f}, {16, 160});
    auto* row = sections->gameObject()->addComponent<HorizontalLayoutGroup>();
    row->spacing = 8;
    // The section buttons keep the 130 by 48 that buildSectionButton gives them.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    menu->sectionsView = sections->gameObject();
    menu->deselectButton = cornerButton(view->transform(), "Back", tr("back"), {0, 1}, {16, -16}, {140, 48});
    // Copy, paste and revert form a column at the right edge. They are 44 high and step down by
    // 52, which leaves 8 between them.
    menu->copyButton = cornerButton(view->transform(), "Copy", tr("copy"), {1, 1}, {-16, -16}, {140, 44});
    menu->pasteButton = cornerButton(view->transform(), "Paste", tr("paste"), {1, 1}, {-16, -68}, {140, 44});
    menu->revertButton = cornerButton(view->transform(), "RevertAll", tr("revert"), {1, 1}, {-16, -120}, {140, 44});
    // The builders set paintUI, objectSetUI, suspensionUI and decalUI. The panels are hidden and
    // so is the view around them, so a panel shows only when both are active.
    buildPaintPanel(view->transform(), menu);
    buildOptionPanel(view->transform(), menu);
    buildSuspensionPanel(view->transform(), menu);
    buildDecalPanel(view->transform(), menu);
    view->setActive(false);
    menu->modView = view;

    buildPalette(mt, menu);
    workshopcontent::ColorWheelParts wheel = workshopcontent::buildColorWheel(mt, "ColorWheel");
    // The wheel's view is not stored apart: the picker is a component on that very object, so the
    // menu reaches it through colorUI.
    menu->colorUI = wheel.picker;
    menu->selectColorButton = wheel.select;
    menu->cancelColorButton = wheel.cancel;
    buildBill(mt, menu);
    return root;
}

// A mod point's world button: an overlay canvas whose button stands beside the vehicle, joined to
// its point by a leader ending in a dot. The button names the point and, below, its unit.
GameObject* buildPointButton(ModPointType type) {
    GameObject* root = GameObject::createTemplate(std::string("ModButton") + modPointTypeName(type));
    root->setLayer(LayerMask::nameToLayer("UI"));
    // The rect transform comes first, since the canvas and the children placed below rest on it.
    ensureRectTransform(root);
    root->addComponent<Canvas>()->setSortingOrder(15);
    auto* pab = root->addComponent<PointActionButton>();
    // Drawn under the button, and never in the pointer's way.
    Image* leader = UIFactory::createImage(root->transform(), "Leader", {0.95f, 0.63f, 0.12f, 0.85f}, {10, 2});
    Image* marker = UIFactory::createImage(root->transform(), "Marker", uikit::kAccent, {9, 9});
    for (Image* i : {leader, marker}) {
        i->raycastTarget = false;
        i->gameObject()->setActive(false);
    }
    pab->leader = leader->rectTransform();
    pab->marker = marker->rectTransform();
    // The type's name doubles as the translation key, which is in lower case: "Body" becomes
    // "body". The cast to unsigned char is needed because tolower is undefined for negative char
    // values.
    std::string key = modPointTypeName(type);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    const Vector2 size{116, 38};
    Button* b = uikit::button(root->transform(), "Button", tr(key.c_str()), size, uikit::kAccent);
    // Fetched before the caption is added, so that the caption cannot be the text found. It may be
    // null, hence the test below.
    Text* label = b->gameObject()->getComponentInChildren<Text>(true);
    // Dark on the orange: the light text of the other buttons would not read at this size.
    const Color ink{0.1f, 0.08f, 0.06f, 1.0f};
    if (label) {
        label->setColor(ink);
        label->setFontSize(15);
        label->rectTransform()->setSizeDelta({size.x - 6, size.y});
    }
    // Done after font size and width are set, so that the fitting works from the final values.
    uikit::shrinkToFit(b);
    // The centre lies at -19 + 9 = -10, so the 14 high line ends at -17, 2 above the button's
    // lower edge.
    Text* caption = uikit::label(b->transform(), "Unit", "", 11, {size.x - 6, 14}, {0, -size.y * 0.5f + 9});
    caption->setColor(ink);
    // Long unit names shrink from 11 down to 9 at the smallest.
    caption->resizeTextForBestFit = true;
    caption->resizeTextMaxSize = 11;
    caption->resizeTextMinSize = 9;
    caption->raycastTarget = false;
    b->gameObject()->setActive(false);
    pab->button = b;
    pab->label = label;
    pab->caption = caption;
    return root;
}

// One section button per kind: its name on a button.
GameObject* buildSectionButton(const char* kind, const char* key) {
    GameObject* root = GameObject::createTemplate(std::string("Section") + kind);
    // The text is 126 by 44, which leaves a margin of 2 on all sides.
    ensureRectTransform(root)->setSizeDelta({130, 48});
    Image* image = root->addComponent<Image>();
    image->setColor(uikit::kButton);
    auto* button = root->addComponent<Button>();
    Text* t = uikit::label(root->transform(), "Text", tr(key), 16, {126, 44});
    // Clicks go to the image on the root, where the button is.
    t->raycastTarget = false;
    root->addComponent<WorkshopSectionButton>()->button = button;
    return root;
}

const ContentRegistration registration([] {
    Resources::registerTemplate(ModMenu::templatePath, buildWorkshopMenu);
    struct Kind {
        const char* name;
        const char* key;
    };
    // The first string ends the template path and the second is the translation key, so they may
    // differ: "Object" is shown with the text for "parts".
    static const Kind kinds[] = {{"None", "other"}, {"Paint", "paint"}, {"Object", "parts"}, {"Suspension", "suspension"}};
    // The builder captures the entry by value, so it stays valid when it runs after the loop has
    // ended.
    for (const Kind& k : kinds)
        Resources::registerTemplate(std::string(ModMenu::sectionButtonsPath) + k.name, [k] { return buildSectionButton(k.name, k.key); });
    // Counts through the enum with both ends included, so the types between Body and Window must
    // have consecutive values. A type added outside that range gets no button template.
    for (int t = int(ModPointType::Body); t <= int(ModPointType::Window); ++t) {
        auto type = ModPointType(t);
        Resources::registerTemplate(std::string("ModButtons/") + modPointTypeName(type), [type] { return buildPointButton(type); });
    }
});

}  // namespace
