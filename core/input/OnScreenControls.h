#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class GameObject;
}

// The canvas of the touch controls with its two layouts: on foot (walk stick, camera pad, action
// keys) and in a vehicle (steering, pedals, vehicle keys). Inside each layout, view switches show the
// controls of the device type chosen for each input group. The vehicle shows its layout when the
// player takes the seat and the player on foot shows the other; menus hide both.
//   OnScreenControls::show(OnScreenControls::Layout::Vehicle);
// The controls are copied from the template "UI/OnScreenControls" on first need, under a canvas of
// their own that sorts below the menus and dialogs, and kept across scenes.
class OnScreenControls : public engine::Cloneable<OnScreenControls>, public engine::SingleInstance<OnScreenControls> {
public:
    enum class Layout { None, Player, Vehicle };
    static constexpr const char* templatePath = "UI/OnScreenControls";
    static constexpr int sortingOrder = -10;

    const char* typeName() const override { return "OnScreenControls"; }

    engine::Ref<engine::GameObject> playerInputView;
    engine::Ref<engine::GameObject> vehicleInputView;

    // The one instance, made from the template when there is none; null (logged) without a template.
    static OnScreenControls* ensure();
    // Switches both layouts off, then the named one on (None: both stay off).
    static void show(Layout layout);
    static void hide() { show(Layout::None); }

    void showLayout(Layout layout);
    // The layout on now (None when both are off).
    Layout shown() const;

    void awake() override;
    void onDestroy() override;
};
