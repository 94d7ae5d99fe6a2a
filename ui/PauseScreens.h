#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// The pause menu: back to the game ("MainMenu"), save (and upload) the profile, and the seat pad
// while a vehicle is driven. Game time stands still while it is shown. One of the navigator's menus
// (its object is named "PauseMenu"); the scene adds it.
class PauseMenu : public engine::Cloneable<PauseMenu> {
public:
    const char* typeName() const override { return "PauseMenu"; }
    static constexpr const char* menuName = "PauseMenu";

    engine::Ref<engine::GameObject> seatButton;

    // Back to the game.
    void close();
    void save();

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    bool locked_ = false;
    void unlock();
};

// Asks the player, once they reach level 3, to rate the game on its store page. The page's address
// is the setting "StorePage" with {0} replaced by the setting "PackageId". Once accepted it never
// asks again (profile boolean "RateApp"). Single instance.
class RateAppPrompt : public engine::Cloneable<RateAppPrompt> {
public:
    static inline RateAppPrompt* instance = nullptr;
    const char* typeName() const override { return "RateAppPrompt"; }
    static constexpr const char* profileKey = "RateApp";

    engine::Ref<engine::GameObject> screen;

    void show();
    void hide();
    void later() { hide(); }
    void yes();
    bool shown() const;
    // The store page's address from the settings; empty when the settings give none.
    static std::string storePageUrl();

    void awake() override;
    void onDestroy() override;
};
