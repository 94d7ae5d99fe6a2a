#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class InputGroup;
class InputTypeItem;
class KeyBindingRow;

// One input group's block in the controls menu: its title, one selectable item per device type, the
// key rows of its inputs and the sliders of its tuning values. Only what the chosen type uses is
// shown (the key rows, sensitivity, speed, dead zone); the block's height follows in the same frame.
class InputGroupPanel : public engine::Cloneable<InputGroupPanel> {
public:
    const char* typeName() const override { return "InputGroupPanel"; }

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::RectTransform> typesView;
    engine::Ref<InputTypeItem> typeBaseItem;
    engine::Ref<engine::RectTransform> inputsView;
    engine::Ref<KeyBindingRow> inputBaseItem;
    engine::Ref<engine::GameObject> sensitivityView;
    engine::Ref<engine::Slider> sensitivitySlider;
    engine::Ref<engine::GameObject> speedView;
    engine::Ref<engine::Slider> speedSlider;
    engine::Ref<engine::GameObject> deadzoneView;
    engine::Ref<engine::Slider> deadzoneSlider;

    // Builds the block for the group: title, type items, key rows; then refreshPanel.
    void showGroup(const InputGroup& group);
    // The group shown (looked up by name in the input manager); null before showGroup.
    InputGroup* group() const;
    // Puts the current type's tuning on the sliders, writes it back (defaults included) so that the
    // axes get it, shows the parts the type uses and lays the block out again.
    void refreshPanel();
    // Slider handler: sensitivity, dead zone and speed from the three sliders, in that order.
    void applySliders();

private:
    std::string groupName_;
};
