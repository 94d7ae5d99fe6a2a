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

// The indicator row of the head-up display: sections named by their objects ("Money", "Clock",
// "Level", "Sleep", "Fuel") over a shared background that shows while any section does. The fuel
// section, and the driving cluster (speed, gear, lamps), show while a vehicle is driven. Single
// instance.
class HudIndicatorPanel : public engine::Cloneable<HudIndicatorPanel> {
public:
    static inline HudIndicatorPanel* instance = nullptr;
    const char* typeName() const override { return "HudIndicatorPanel"; }
    // The built-in template of the head-up display (indicators, cluster, fatigue, pause menu).
    static constexpr const char* templatePath = "UI/Hud";

    engine::Ref<engine::GameObject> background;
    std::vector<engine::Ref<engine::GameObject>> views;
    // Shown exactly while a vehicle is driven; may be empty.
    engine::Ref<engine::GameObject> drivingView;
    // Shown exactly while the navigator shows the main menu (the pause button); may be empty.
    engine::Ref<engine::GameObject> menuButtons;

    void setView(std::string_view name, bool visible);
    // The section of that name; null (logged) when the panel has none.
    engine::GameObject* getView(std::string_view name);
    void refreshBackground();

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    std::unordered_map<std::string, engine::Ref<engine::GameObject>> byName_;
    size_t builtFrom_ = static_cast<size_t>(-1);
};

// Placed on screens that want indicator sections: a section shows while at least one enabled
// instance asks for it.
class HudSectionsVisibility : public engine::Cloneable<HudSectionsVisibility> {
public:
    const char* typeName() const override { return "HudSectionsVisibility"; }
    bool showMoney = true, showClock = true, showLevel = true, showSleep = true;

    static void refreshSections();
    static const std::vector<HudSectionsVisibility*>& enabledInstances();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};
