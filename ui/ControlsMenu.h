#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

class InputGroupPanel;
class KeyBindingRow;

// The controls menu: when it first starts it fills `view` with one block per input group of the
// input manager, in order, and then one key row per input that belongs to no group.
class ControlsMenu : public engine::Cloneable<ControlsMenu> {
public:
    static constexpr const char* backMenu = "OptionsMenu";

    const char* typeName() const override { return "ControlsMenu"; }

    engine::Ref<engine::RectTransform> view;
    engine::Ref<KeyBindingRow> baseItem;
    engine::Ref<InputGroupPanel> groupBaseItem;

    void start() override;
    // Button handler: back to the options menu.
    void close();
};
