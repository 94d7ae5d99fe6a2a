#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class StateObjectToggler;

// Makes its object a member of every StateObjectToggler above it whose state is its own, from the
// moment it wakes until it is destroyed (hiding the object keeps it a member).
class StateGroupMember : public engine::Cloneable<StateGroupMember> {
public:
    std::string state;

    StateGroupMember() = default;
    StateGroupMember(const StateGroupMember& other) : Cloneable<StateGroupMember>(other), state(other.state) {}
    const char* typeName() const override { return "StateGroupMember"; }

    void awake() override;
    void onDestroy() override;

private:
    std::vector<engine::Ref<StateObjectToggler>> joined_;
};
