#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Shows exactly one of the game's menus at a time, by name (a menu's name is its object's name),
// and switches between the two on-screen control layouts (on foot, in a vehicle). Single instance;
// when it starts every menu is hidden and "MainMenu" shown.
//
//   MenuNavigator::instance->go("OptionsMenu");
//   MenuNavigator::instance->addMenu(myPanel);   // a menu built in code joins the list
class MenuNavigator : public engine::Cloneable<MenuNavigator> {
public:
    static inline MenuNavigator* instance = nullptr;
    const char* typeName() const override { return "MenuNavigator"; }
    // The built-in template: a canvas with the main menu and the two control layouts.
    static constexpr const char* templatePath = "UI/Menus";

    // Names the code itself opens.
    static constexpr const char* mainMenu = "MainMenu";
    static constexpr const char* mapMenu = "MapMenu";
    static constexpr const char* optionsMenu = "OptionsMenu";
    static constexpr const char* shopMenu = "ShopMenu";
    static constexpr const char* selectMenu = "SelectMenu";
    static constexpr const char* modMenu = "ModMenu";

    std::vector<engine::Ref<engine::GameObject>> menus;
    engine::Ref<engine::GameObject> playerInputView;
    engine::Ref<engine::GameObject> vehicleInputView;
    // The menu shown, empty when none.
    std::string actual;

    // Hides every menu, then shows the named one. A name no menu bears is logged and leaves every
    // menu hidden (false).
    bool go(std::string_view name);
    // The menu of that name, or null.
    engine::GameObject* getMenu(std::string_view name);
    void hideAllMenus();
    // Adds a menu (hidden unless it is the one shown); a menu of the same name is replaced.
    void addMenu(engine::GameObject* menu);
    bool isShown(std::string_view name) const { return actual == name; }

    // Both control layouts off, then the named one on.
    void showPlayerInput();
    void showVehicleInput();
    void hideInputViews();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void buildLookup();
    std::unordered_map<std::string, engine::Ref<engine::GameObject>> lookup_;
    bool lookupBuilt_ = false;
};

// Beside a button: pressing it opens the map menu.
class MapMenuButton : public engine::Cloneable<MapMenuButton> {
public:
    const char* typeName() const override { return "MapMenuButton"; }
    void goMap();
    void awake() override;
};
