#pragma once
#include "engine/core/Behaviour.h"

// Switches itself off when it starts: a scene keeps it as a disabled marker.
class BehaviourToggle : public engine::Cloneable<BehaviourToggle> {
public:
    const char* typeName() const override { return "BehaviourToggle"; }
    void start() override { setEnabled(false); }
};
