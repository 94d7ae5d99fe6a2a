/*
 * Switches between menu objects by turning the listed ones off and then one on, found through a
 * name lookup that is built on first use. `addMenu` marks that lookup stale, so the next `getMenu`
 * rebuilds it from `menus`. `awake` adds the controls menu before `start` opens the main one.
 * `actual` holds the name last opened and is emptied whenever the menus are hidden.
 */
#include "ui/MenuNavigator.h"

#include <algorithm>

#include "core/input/OnScreenControls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

using engine::GameObject;
using engine::Log;

void MenuNavigator::buildLookup() {
    lookup_.clear();
    for (auto& m : menus)
        if (GameObject* g = m.get()) {
            // `emplace` keeps the first menu of a name; a later one is still hidden with the rest
            // but cannot be opened by name.
            if (!lookup_.emplace(g->name(), m).second) Log::error("Two menus are named '", g->name(), "'");
        }
    lookupBuilt_ = true;
}

GameObject* MenuNavigator::getMenu(std::string_view name) {
    if (!lookupBuilt_) buildLookup();
    auto it = lookup_.find(std::string(name));
    return it == lookup_.end() ? nullptr : it->second.get();
}

void MenuNavigator::hideAllMenus() {
    for (auto& m : menus)
        if (GameObject* g = m.get()) g->setActive(false);
    actual.clear();
}

bool MenuNavigator::go(std::string_view name) {
    // Hiding comes before the lookup, so an unknown name leaves `actual` empty too.
    hideAllMenus();
    GameObject* menu = getMenu(name);
    if (!menu) {
        Log::error("No menu named '", name, "'");
        return false;
    }
    menu->setActive(true);
    actual = std::string(name);
    return true;
}

void MenuNavigator::addMenu(GameObject* menu) {
    if (!menu) return;
    // Dead references go out as well, and a menu added twice stays in the list once.
    std::erase_if(menus, [&](const engine::Ref<GameObject>& m) { return !m || m->name() == menu->name(); });
    menus.emplace_back(menu);
    lookupBuilt_ = false;
    // A replacement for the menu on screen is shown at once.
    menu->setActive(actual == menu->name());
}

void MenuNavigator::showPlayerInput() {
    hideInputViews();
    if (GameObject* v = playerInputView.get()) v->setActive(true);
    OnScreenControls::show(OnScreenControls::Layout::Player);
}

void MenuNavigator::showVehicleInput() {
    hideInputViews();
    if (GameObject* v = vehicleInputView.get()) v->setActive(true);
    OnScreenControls::show(OnScreenControls::Layout::Vehicle);
}

void MenuNavigator::hideInputViews() {
    if (GameObject* v = playerInputView.get()) v->setActive(false);
    if (GameObject* v = vehicleInputView.get()) v->setActive(false);
    OnScreenControls::hide();
}

void MenuNavigator::awake() {
    instance = this;
    // The controls menu joins the list.
    if (!getMenu("ControlsMenu"))
        if (GameObject* tpl = engine::Resources::load<GameObject>("Menus/ControlsMenu")) {
            GameObject* controls = engine::instantiate(tpl, transform());
            // Named before `addMenu`, which compares names to find the entry to replace.
            controls->setName("ControlsMenu");
            addMenu(controls);
        }
}

void MenuNavigator::start() {
    hideAllMenus();
    go(mainMenu);
}

void MenuNavigator::onDestroy() {
    // An instance that has since taken over keeps its place.
    if (instance == this) instance = nullptr;
}

void MapMenuButton::goMap() {
    if (MenuNavigator::instance) MenuNavigator::instance->go(MenuNavigator::mapMenu);
}

void MapMenuButton::awake() {
    engine::Ref<MapMenuButton> self(this);
    if (auto* b = getComponent<engine::Button>())
        b->onClick.addListener([self] {
            if (MapMenuButton* m = self.get()) m->goMap();
        });
}
