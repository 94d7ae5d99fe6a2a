#pragma once
#include "engine/core/Behaviour.h"

// A plain marker component: scenes tag objects with it; it does nothing.
class PlaceholderBehaviour : public engine::Cloneable<PlaceholderBehaviour> {
public:
    const char* typeName() const override { return "PlaceholderBehaviour"; }
    void start() override {}
    void update() override {}
};
