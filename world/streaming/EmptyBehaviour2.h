#pragma once
#include "engine/core/Behaviour.h"

// Marks a root object that stays where it is when the floating origin moves (screens, fixed rigs).
class EmptyBehaviour2 : public engine::Cloneable<EmptyBehaviour2> {
public:
    const char* typeName() const override { return "EmptyBehaviour2"; }
};
