#pragma once
// One-purpose components that scenes put on buttons, toggles, sliders and views: settings switches,
// view toggles, the drawing order among siblings, scroll resets, route stop rows and action buttons.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class Text;
class TextMesh;
class Toggle;
}  // namespace engine
class FreeMoveController;
class OrbitCamera;

// Hidden at start; its button toggles it.
class ViewToggleButton : public engine::Cloneable<ViewToggleButton> {
public:
    const char* typeName() const override { return "ViewToggleButton"; }
    engine::Ref<engine::GameObject> view;
    void press();
    void awake() override;
    void start() override;
};

// Shows its objects exactly while the integer setting `option` (default 0) equals `value`.
class OptionObjectSwitch : public engine::Cloneable<OptionObjectSwitch> {
public:
    const char* typeName() const override { return "OptionObjectSwitch"; }
    std::string option;
    int value = 0;
    std::vector<engine::Ref<engine::GameObject>> os;
    void update() override;
};

// A click plays the sound resource named `sound` ("Click" when empty) at the origin.
class ClickSound : public engine::Cloneable<ClickSound>, public engine::PointerClickHandler {
public:
    const char* typeName() const override { return "ClickSound"; }
    std::string sound;
    void onPointerClick(engine::PointerEventData& e) override;
};

// A click flips the boolean setting `option` (default true).
class OptionToggleButton : public engine::Cloneable<OptionToggleButton>, public engine::PointerClickHandler {
public:
    const char* typeName() const override { return "OptionToggleButton"; }
    std::string option;
    void onPointerClick(engine::PointerEventData& e) override;
};

// The slider on the same object edits the float setting `option` (default 0).
class SettingSlider : public engine::Cloneable<SettingSlider> {
public:
    const char* typeName() const override { return "SettingSlider"; }
    std::string option;
    void start() override;
    void update() override;
};

// Back to the options menu.
class OptionsCloseButton : public engine::Cloneable<OptionsCloseButton> {
public:
    const char* typeName() const override { return "OptionsCloseButton"; }
    void close();
};

// After each frame's updates: order > 0 draws its object over its siblings (last), order < 0 under
// them (first).
class SiblingOrder : public engine::Cloneable<SiblingOrder> {
public:
    const char* typeName() const override { return "SiblingOrder"; }
    int order = 0;
    void lateUpdate() override;
};

// The index of the last toggle that is on, -1 when none.
class ToggleGroupIndex : public engine::Cloneable<ToggleGroupIndex> {
public:
    const char* typeName() const override { return "ToggleGroupIndex"; }
    std::vector<engine::Ref<engine::Toggle>> toggles;
    int selected = -1;
    void update() override;
};

// The scroll view on the same object starts at its top left each time it is shown.
class ScrollResetOnShow : public engine::Cloneable<ScrollResetOnShow> {
public:
    const char* typeName() const override { return "ScrollResetOnShow"; }
    void onEnable() override;
};

// One stop of a route: the first stop, a stop on the way and the last one look different. In a
// list the number is a UI text; on the map's numbered stop markers it is a text mesh (`label`).
class RouteStopItem : public engine::Cloneable<RouteStopItem> {
public:
    const char* typeName() const override { return "RouteStopItem"; }
    engine::Ref<engine::GameObject> startView, view, endView;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::TextMesh> label;
    int number = 0;
    bool last = false;
    void setStop(int stopNumber, bool isLast);
    void press() {}
};

// An action button: shows its message as a toast, then hands its action to every interactable on
// its object and parents that answers its layer.
class ActionEmitter : public engine::Cloneable<ActionEmitter> {
public:
    const char* typeName() const override { return "ActionEmitter"; }
    int layer = 0;
    std::string action;
    int i = 0;
    std::string msg;
    float msgDuration = 2.0f;
    void emmitAction();
};

// Escape from the settings view back to free movement: shows `gameMode`, hides its own object and
// gives the controller the keys again (not while the controls menu is waiting for a key).
class EscapeToGameMode : public engine::Cloneable<EscapeToGameMode> {
public:
    const char* typeName() const override { return "EscapeToGameMode"; }
    engine::Ref<engine::GameObject> gameMode;
    engine::Ref<FreeMoveController> playerScript;
    void update() override;
};

// Escape from free movement to the settings view: the other way round.
class EscapeToSettings : public engine::Cloneable<EscapeToSettings> {
public:
    const char* typeName() const override { return "EscapeToSettings"; }
    engine::Ref<engine::GameObject> settingsMode;
    engine::Ref<FreeMoveController> playerScript;
    void update() override;
};

// A walking player turns to where the game camera looks.
class PlayerFaceCameraOnMove : public engine::Cloneable<PlayerFaceCameraOnMove> {
public:
    const char* typeName() const override { return "PlayerFaceCameraOnMove"; }
    engine::Ref<OrbitCamera> orbit;
    void lateUpdate() override;
};

// Data only: a text a scene hands around.
class TextHolderStub : public engine::Cloneable<TextHolderStub> {
public:
    const char* typeName() const override { return "TextHolderStub"; }
    engine::Ref<engine::Text> text;
};
