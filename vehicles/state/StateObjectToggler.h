#pragma once
#include <vector>

#include "vehicles/state/StateFlagSwitch.h"

namespace engine {
class GameObject;
}

// Shows its member objects while its flag is on and hides them while it is off (lamps, warning
// symbols, parts seen only in some states). The members enter the list themselves
// (StateGroupMember). Unless `imediate`, it looks only every fifth frame.
class StateObjectToggler : public engine::Cloneable<StateObjectToggler, StateFlagSwitch> {
public:
    bool imediate = false;
    std::vector<engine::Ref<engine::GameObject>> objs;

    StateObjectToggler() = default;
    // A copy's members add themselves again when they wake.
    StateObjectToggler(const StateObjectToggler& other);
    const char* typeName() const override { return "StateObjectToggler"; }

    void update() override;
    void addMember(engine::GameObject* o);
    void removeMember(engine::GameObject* o);

private:
    int frameCounter_ = 0;
};
