#pragma once
#include "engine/core/Behaviour.h"

// Puts a new empty pivot object between its object and the object's parent when it wakes: the pivot
// stands at the object's world position and rotation, and the object keeps its world placement
// under it, so animations can turn the pivot without the object's own pose.
class PivotWrapper : public engine::Cloneable<PivotWrapper> {
public:
    const char* typeName() const override { return "PivotWrapper"; }
    void awake() override;
};
