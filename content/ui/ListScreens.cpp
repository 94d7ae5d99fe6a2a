// The plain profile list and map list screens.
#include <string>

#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "core/text/Localization.h"
#include "ui/CancelKeyButton.h"
#include "ui/MapListItem.h"
#include "ui/MapListScreen.h"
#include "ui/ProfileListItem.h"
#include "ui/ProfileListScreen.h"

using namespace engine;

namespace {

// What listScreen hands to its caller. The template holder hangs beside the screen and not inside
// it, so showing the screen leaves the row template hidden.
struct ListParts {
    GameObject* screen;
    GameObject* rows;       // where the rows go
    GameObject* templates;  // hidden holder of the row template
};

// Backdrop, title and a scrolling column of rows.
ListParts listScreen(GameObject* root, const char* titleKey) {
    GameObject* screen = uikit::stretchedNode(root->transform(), "Screen")->gameObject();
    uikit::fullImage(screen->transform(), "Backdrop", uikit::kBackdrop);
    uikit::label(screen->transform(), "Title", Localization::translate(titleKey), 36, {800, 60}, {0, 300});
    ScrollRect* list = UIFactory::createScrollView(screen->transform(), "List", {720, 400});
    list->gameObject()->getComponent<Image>()->setColor(uikit::kPanel);
    uikit::place(list->gameObject()->getComponent<RectTransform>(), {0, 30});
    GameObject* content = list->content()->gameObject();
    auto* column = content->addComponent<VerticalLayoutGroup>();
    column->spacing = 6;
    column->padding = {8, 8, 8, 8};
    // Rows keep their own height of 52 and the fitter sizes the column round them. Six rows need 6
    // x 52 + 5 x 6 + 16 of padding = 358 and fit the view's 400; a seventh makes 416 and the list
    // has to scroll.
    column->childControlHeight = false;
    column->childForceExpandHeight = false;
    content->addComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject* templates = UIFactory::createNode(root->transform(), "RowTemplates")->gameObject();
    // The holder is off, not the row inside it, so a copy of the row placed under the content is
    // not hidden by this.
    templates->setActive(false);
    screen->setActive(false);
    return {screen, content, templates};
}

// A row: a button with a name on the left, a date on the right and a mark shown while selected.
struct RowParts {
    GameObject* row;
    Button* button;
    Text* name;
    Text* date;
    GameObject* selected;
};

RowParts row(GameObject* templates) {
    Button* b = uikit::button(templates->transform(), "Row", "", {700, 52});
    GameObject* g = b->gameObject();
    // The button's own label would lie over the name and date. The search, inactive objects
    // included, runs before those two texts are created, so it cannot pick one of them by mistake.
    if (Text* stray = g->getComponentInChildren<Text>(true)) stray->gameObject()->setActive(false);
    Image* mark = UIFactory::createImage(g->transform(), "Selected", uikit::kAccent, {8, 52});
    mark->raycastTarget = false;
    mark->rectTransform()->setAnchors({0, 0.5f}, {0, 0.5f});
    mark->rectTransform()->setAnchoredPosition({4, 0});
    mark->gameObject()->setActive(false);
    // In a row 700 wide the name covers -320 to 120 and the date 130 to 330, which leaves 10
    // between them.
    Text* name = uikit::label(g->transform(), "Name", "", 22, {440, 44}, {-100, 0});
    name->alignment = TextAnchor::MiddleLeft;
    Text* date = uikit::label(g->transform(), "Date", "", 16, {200, 44}, {230, 0});
    date->alignment = TextAnchor::MiddleRight;
    return {g, b, name, date, mark->gameObject()};
}

Button* placedButton(Transform* parent, const std::string& name, const char* key, Vector2 at) {
    Button* b = uikit::button(parent, name, Localization::translate(key), {200, 52});
    uikit::place(b->gameObject()->getComponent<RectTransform>(), at);
    return b;
}

// The screen with its row template (a RowItem) and the hint and selection views filled in.
template <class Screen, class RowItem>
Screen* listScreenWithRows(GameObject* root, const char* titleKey, const char* hintKey) {
    // Screen and RowItem are bound just by the member names used here, so a type lacking nameText
    // or baseItem fails to compile. The row's parts are filled in before it is handed over as
    // baseItem.
    ListParts parts = listScreen(root, titleKey);
    RowParts r = row(parts.templates);
    auto* item = r.row->addComponent<RowItem>();
    item->nameText = r.name;
    item->dateText = r.date;
    item->button = r.button;
    item->selectedView = r.selected;
    Transform* s = parts.screen->transform();
    Text* hint = uikit::label(s, "Hint", Localization::translate(hintKey), 18, {600, 30}, {0, -200});
    // The component goes on the root because listScreen leaves the Screen child inactive; from
    // there it can be active while the screen is hidden.
    auto* screen = root->addComponent<Screen>();
    screen->screen = parts.screen;
    screen->view = parts.rows;
    screen->baseItem = r.row;
    // A full-size node for the buttons that need a selected row; the hint is its counterpart for
    // when there is none.
    screen->selectedView = uikit::stretchedNode(s, "Selected")->gameObject();
    screen->unselectedView = hint->gameObject();
    return screen;
}

// New and Maps hang on the screen itself and do not depend on a selection, while Remove and Play
// come and go with selectedView. Centres 220 apart leave 20 between buttons 200 wide.
GameObject* buildProfileList() {
    GameObject* root = uikit::canvasTemplate("ProfileListScreen", 500);
    auto* screen = listScreenWithRows<ProfileListScreen, ProfileListItem>(root, "profiles", "select_profile");
    Transform* s = screen->screen->transform();
    Transform* selected = screen->selectedView->transform();
    screen->createButton = placedButton(s, "New", "new_profile", {-330, -270});
    screen->removeButton = placedButton(selected, "Remove", "remove", {-110, -270});
    screen->playButton = placedButton(selected, "Play", "play", {110, -270});
    screen->editorButton = placedButton(s, "Maps", "maps", {330, -270});
    return root;
}

// Here New and Back work without a selection, and Play, Edit and Remove need a selected map.
// MapListScreen takes Edit, Remove and New as objects but Play and Back as Buttons, hence the
// differing gameObject() calls.
GameObject* buildMapList() {
    GameObject* root = uikit::canvasTemplate("MapListScreen", 500);
    auto* screen = listScreenWithRows<MapListScreen, MapListItem>(root, "maps", "select_map");
    Transform* s = screen->screen->transform();
    Transform* selected = screen->selectedView->transform();
    screen->playButton = placedButton(selected, "Play", "play", {330, -270});
    screen->editButton = placedButton(selected, "Edit", "edit", {110, -270})->gameObject();
    screen->removeButton = placedButton(selected, "Remove", "remove", {-110, -270})->gameObject();
    screen->createButton = placedButton(s, "New", "new_map", {-330, -270})->gameObject();
    // Back in the top left corner, clear of the list on any screen shape.
    screen->backButton = uikit::button(s, "Back", Localization::translate("back"), {160, 48}, uikit::kButtonNo);
    uikit::anchorAt(screen->backButton->gameObject()->getComponent<RectTransform>(), {0, 1}, {16, -16});
    screen->backButton->gameObject()->addComponent<CancelKeyButton>();
    return root;
}

// The unnamed namespace gives this constant internal linkage, so other files can have a
// `registration` of their own without a clash.
const ContentRegistration registration([] {
    Resources::registerTemplate(ProfileListScreen::templatePath, buildProfileList);
    Resources::registerTemplate(MapListScreen::templatePath, buildMapList);
});

}  // namespace
