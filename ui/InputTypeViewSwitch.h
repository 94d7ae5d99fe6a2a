#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Shows the controls that belong to the device type chosen for an input group: `view`[i] is visible
// exactly while the group's type is i (empty entries are skipped). Put it outside the views.
class InputTypeViewSwitch : public engine::Cloneable<InputTypeViewSwitch> {
public:
    const char* typeName() const override { return "InputTypeViewSwitch"; }

    // The input group's name.
    std::string groupName;
    std::vector<engine::Ref<engine::GameObject>> view;

    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    void refresh();

private:
    std::string reported_;  // the unknown group name last logged
};
