#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class InputGroup;
class InputGroupPanel;

// One selectable device type inside an input group's block; its highlight follows the group's
// stored type every frame.
class InputTypeItem : public engine::Cloneable<InputTypeItem> {
public:
    const char* typeName() const override { return "InputTypeItem"; }

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> selectedView;

    void bind(InputGroupPanel* panel, const InputGroup& group, int index);
    int index() const { return index_; }
    // Button handler: makes this the group's type and refreshes the block.
    void press();

    void update() override;

private:
    engine::Ref<InputGroupPanel> panel_;
    std::string groupName_;
    int index_ = 0;
};
