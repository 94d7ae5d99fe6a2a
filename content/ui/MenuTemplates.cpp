// The in-game menus: the navigator with the main menu (quit, the options, the character and the
// world editor), the options menu (the controls menu and back), the character's preview screen, the garage's vehicle selection screen and the two on-screen control
// layouts. The controls menu joins when the navigator wakes; other screens add their own menus to it
// (MenuNavigator::addMenu).
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "app/GameApp.h"
#include "ui/MapListScreen.h"
#include "ui/MenuNavigator.h"
#include "ui/services/VehicleTrailerSelector.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/ObjectIconRenderer.h"
#include "ui/PreviewScreen.h"
#include "ui/SkinPartSelector.h"
#include "ui/CancelKeyButton.h"
#include "core/text/Localization.h"
#include "vehicles/fleet/GaragePicker.h"

using namespace engine;

namespace {

constexpr const char* previewMenuName = "PreviewMenu";

void corner(Button* b, Vector2 anchor, Vector2 offset) {
    RectTransform* r = b->gameObject()->getComponent<RectTransform>();
    r->setAnchors(anchor, anchor);
    r->setPivot(anchor);
    r->setAnchoredPosition(offset);
}

void goOnClick(Button* b, const char* menu) {
    b->onClick.addListener([menu] {
        if (MenuNavigator* nav = MenuNavigator::instance) nav->go(menu);
    });
}

// While driving or walking: quit (also Escape and the back key) and the options, top left, clear of
// the on-screen controls (the camera key and the vehicle's keys take the top right and the top row).
GameObject* mainMenu(Transform* root) {
    GameObject* main = uikit::stretchedNode(root, MenuNavigator::mainMenu)->gameObject();
    Button* quit = uikit::button(main->transform(), "Quit", Localization::translate("quit"), {140, 44}, uikit::kButtonNo);
    corner(quit, {0, 1}, {16, -16});
    quit->onClick.addListener([] {
        if (GameApp::instance) GameApp::instance->quit();
    });
    quit->gameObject()->addComponent<CancelKeyButton>();
    Button* options = uikit::button(main->transform(), "Options", Localization::translate("options"), {140, 44});
    corner(options, {0, 1}, {16, -68});
    goOnClick(options, MenuNavigator::optionsMenu);
    Button* character = uikit::button(main->transform(), "Character", Localization::translate("character"), {140, 44});
    corner(character, {0, 1}, {16, -120});
    character->onClick.addListener([] {
        if (MenuNavigator* nav = MenuNavigator::instance) nav->go(previewMenuName);
        if (PreviewScreen* preview = PreviewScreen::instance) preview->show();
    });
    // The world editor: the map list with editing, creating and removing maps; back to this menu.
    Button* editor = uikit::button(main->transform(), "Editor", Localization::translate("world_editor"), {140, 44});
    corner(editor, {0, 1}, {16, -276});
    editor->onClick.addListener([] {
        MapListScreen* list = MapListScreen::instance;
        if (!list) return;
        if (MenuNavigator* nav = MenuNavigator::instance) nav->hideAllMenus();
        list->openEditor([] {
            if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::mainMenu);
        });
    });
    return main;
}

// The character: its picture on the left, one row per skin slot on the right (made from the hidden
// "SkinRow" when the screen opens), and back (also Escape) to the main menu.
GameObject* previewMenu(Transform* root) {
    GameObject* menu = uikit::stretchedNode(root, previewMenuName)->gameObject();
    uikit::fullImage(menu->transform(), "Dim", uikit::kDim);
    uikit::label(menu->transform(), "Title", Localization::translate("character"), 40, {600, 60}, {0, 300});

    RectTransform* picture = UIFactory::createNode(menu->transform(), "Picture", {360, 480});
    uikit::place(picture, {-260, 0});
    picture->gameObject()->addComponent<RawImage>();
    auto* icon = picture->gameObject()->addComponent<ObjectIconRenderer>();
    icon->camOffset = {0.0f, 0.3f, 1.0f};
    icon->localCameraOffset = true;

    RectTransform* parts = UIFactory::createNode(menu->transform(), "Parts", {420, 400});
    uikit::place(parts, {240, 0});
    auto* column = parts->gameObject()->addComponent<VerticalLayoutGroup>();
    column->spacing = 8;
    column->childControlHeight = false;
    column->childForceExpandHeight = false;

    RectTransform* row = UIFactory::createNode(menu->transform(), "SkinRow", {420, 52});
    Button* prev = uikit::button(row->transform(), "Previous", "<", {52, 52});
    uikit::place(prev->gameObject()->getComponent<RectTransform>(), {-184, 0});
    Text* text = uikit::label(row->transform(), "Label", "", 28, {300, 52});
    Button* next = uikit::button(row->transform(), "Next", ">", {52, 52});
    uikit::place(next->gameObject()->getComponent<RectTransform>(), {184, 0});
    auto* selector = row->gameObject()->addComponent<SkinPartSelector>();
    selector->text = text;
    selector->prevButton = prev;
    selector->nextButton = next;
    row->gameObject()->setActive(false);

    auto* preview = menu->addComponent<PreviewScreen>();
    preview->screen = menu;
    preview->baseItem = selector;
    preview->view = parts->transform();
    preview->bakeImage = icon;

    Button* back = uikit::button(menu->transform(), "Back", Localization::translate("back"), {320, 56}, uikit::kButtonNo);
    uikit::place(back->gameObject()->getComponent<RectTransform>(), {0, -300});
    back->onClick.addListener([] {
        if (PreviewScreen* p = PreviewScreen::instance) p->hide();
        if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::mainMenu);
    });
    back->gameObject()->addComponent<CancelKeyButton>();
    return menu;
}

// The options: the controls menu, and back (also Escape) to the main menu.
GameObject* optionsMenu(Transform* root) {
    GameObject* menu = uikit::stretchedNode(root, MenuNavigator::optionsMenu)->gameObject();
    uikit::fullImage(menu->transform(), "Dim", uikit::kDim);
    uikit::label(menu->transform(), "Title", Localization::translate("options"), 40, {600, 60}, {0, 200});
    Button* controls = uikit::button(menu->transform(), "Controls", Localization::translate("controls_title"), {320, 56});
    uikit::place(controls->gameObject()->getComponent<RectTransform>(), {0, 40});
    goOnClick(controls, "ControlsMenu");
    Button* back = uikit::button(menu->transform(), "Back", Localization::translate("back"), {320, 56}, uikit::kButtonNo);
    uikit::place(back->gameObject()->getComponent<RectTransform>(), {0, -40});
    goOnClick(back, MenuNavigator::mainMenu);
    back->gameObject()->addComponent<CancelKeyButton>();
    return menu;
}

// The garage's picker over the workshop stage: step through the owned vehicles or trailers, bring the
// one shown out, or leave (also Escape).
GameObject* selectMenu(Transform* root) {
    GameObject* menu = uikit::stretchedNode(root, MenuNavigator::selectMenu)->gameObject();
    uikit::label(menu->transform(), "Title", Localization::translate("garage"), 40, {600, 60}, {0, 300});
    auto picker = [](void (GaragePicker::*action)()) {
        return [action] {
            if (GaragePicker* p = GaragePicker::instance) (p->*action)();
        };
    };
    struct Row {
        const char* name;
        const char* key;
        Vector2 at;
        void (GaragePicker::*action)();
    };
    const Row rows[] = {
        {"Previous", "previous", {-520, 0}, &GaragePicker::showPrevious},
        {"Next", "next", {520, 0}, &GaragePicker::showNext},
        {"Vehicles", "vehicles", {-170, 250}, &GaragePicker::startVehicleSelection},
        {"Trailers", "trailers", {170, 250}, &GaragePicker::startTrailerSelection},
        {"Choose", "choose", {170, -300}, &GaragePicker::requestConfirm},
    };
    auto* selector = menu->addComponent<VehicleTrailerSelector>();
    for (const Row& r : rows) {
        Button* b = uikit::button(menu->transform(), r.name, Localization::translate(r.key), {220, 52});
        uikit::place(b->gameObject()->getComponent<RectTransform>(), r.at);
        b->onClick.addListener(picker(r.action));
        if (r.action == &GaragePicker::startVehicleSelection) selector->vehicleButton = b->gameObject();
        if (r.action == &GaragePicker::startTrailerSelection) selector->trailerButton = b->gameObject();
    }
    // The vehicle or trailer shown, with its place in the list.
    selector->nameText = uikit::label(menu->transform(), "VehicleName", "", 28, {800, 44}, {0, 190});
    Button* cancel = uikit::button(menu->transform(), "Cancel", Localization::translate("cancel"), {220, 52}, uikit::kButtonNo);
    uikit::place(cancel->gameObject()->getComponent<RectTransform>(), {-170, -300});
    cancel->onClick.addListener(picker(&GaragePicker::requestCancel));
    cancel->gameObject()->addComponent<CancelKeyButton>();
    return menu;
}

GameObject* buildMenus() {
    GameObject* root = uikit::canvasTemplate("Menus", 10);
    GameObject* main = mainMenu(root->transform());
    GameObject* options = optionsMenu(root->transform());
    GameObject* select = selectMenu(root->transform());
    GameObject* preview = previewMenu(root->transform());
    options->setActive(false);
    select->setActive(false);
    preview->setActive(false);

    GameObject* player = uikit::stretchedNode(root->transform(), "PlayerInputView")->gameObject();
    GameObject* vehicle = uikit::stretchedNode(root->transform(), "VehicleInputView")->gameObject();
    player->setActive(false);
    vehicle->setActive(false);

    auto* navigator = root->addComponent<MenuNavigator>();
    navigator->menus = {main, options, select, preview};
    navigator->playerInputView = player;
    navigator->vehicleInputView = vehicle;
    return root;
}

const ContentRegistration registration([] { Resources::registerTemplate(MenuNavigator::templatePath, buildMenus); });

}  // namespace
