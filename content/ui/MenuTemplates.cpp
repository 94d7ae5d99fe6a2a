// The in-game menus' frame: the navigator with the main menu and the two on-screen control layouts.
// The game's screens add their own menus to it (MenuNavigator::addMenu) or to this template.
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "app/GameApp.h"
#include "ui/MenuNavigator.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/CancelKeyButton.h"
#include "core/text/Localization.h"

using namespace engine;

namespace {

GameObject* buildMenus() {
    GameObject* root = uikit::canvasTemplate("Menus", 10);
    GameObject* main = uikit::stretchedNode(root->transform(), MenuNavigator::mainMenu)->gameObject();
    // The quit button also answers Escape and the back key while the main menu is up.
    Button* quit = uikit::button(main->transform(), "Quit", Localization::translate("quit"), {140, 44}, uikit::kButtonNo);
    RectTransform* qr = quit->gameObject()->getComponent<RectTransform>();
    qr->setAnchors({1, 1}, {1, 1});
    qr->setPivot({1, 1});
    qr->setAnchoredPosition({-16, -16});
    quit->onClick.addListener([] {
        if (GameApp::instance) GameApp::instance->quit();
    });
    quit->gameObject()->addComponent<CancelKeyButton>();

    GameObject* player = uikit::stretchedNode(root->transform(), "PlayerInputView")->gameObject();
    GameObject* vehicle = uikit::stretchedNode(root->transform(), "VehicleInputView")->gameObject();
    player->setActive(false);
    vehicle->setActive(false);

    auto* navigator = root->addComponent<MenuNavigator>();
    navigator->menus = {main};
    navigator->playerInputView = player;
    navigator->vehicleInputView = vehicle;
    return root;
}

const ContentRegistration registration([] { Resources::registerTemplate(MenuNavigator::templatePath, buildMenus); });

}  // namespace
