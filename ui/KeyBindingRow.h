#pragma once
#include "core/input/InputGroup.h"
#include "core/input/InputSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

// One row of the controls menu: the name of an input (an axis half or a button) and its primary and
// secondary keys. Pressing a key's button captures the next pressed input for that slot through the
// input manager's key capture (Escape or the mouse clear the slot); the new key is stored at once and
// shown when the capture ends. Disabling the row ends its capture without a change.
class KeyBindingRow : public engine::Cloneable<KeyBindingRow> {
public:
    enum class CaptureMode { None = 0, Primary = 1, Secondary = 2 };
    static constexpr const char* waitingText = "...";

    const char* typeName() const override { return "KeyBindingRow"; }

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> primaryKeyText;
    engine::Ref<engine::Text> secondaryKeyText;

    // The name of the binding an input edits: the axis half ("Steer+") or the button; rows are named so.
    static std::string rowName(const Input& input);

    // Keeps the input and shows its translated name.
    void setInput(const Input& input);
    const Input& input() const { return input_; }
    // Shows the texts of the binding's primary and secondary sources.
    void refreshKeys();
    CaptureMode captureMode() const { return mode_; }

    // Button handlers: capture a new key for that slot.
    void pressPrimary();
    void pressSecondary();
    // Stores `source` (null: the empty key) in a slot and ends the capture.
    void captureKey(bool secondary, SourcePtr source);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void beginCapture(CaptureMode mode);

    Input input_;
    CaptureMode mode_ = CaptureMode::None;
};
