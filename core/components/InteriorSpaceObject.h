#pragma once
#include "core/runtime/SlicedUpdateClient.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

// Marks the inside of a model (a cab, a shop) with its volume and how lit it is; a material
// randomizer on the same object gives each copy its own intensity. Its time-sliced turn does nothing.
class InteriorSpaceObject : public engine::Cloneable<InteriorSpaceObject, SlicedUpdateClient> {
public:
    const char* typeName() const override { return "InteriorSpaceObject"; }

    engine::Ref<engine::Transform> space;
    float intensity = 0.0f;
};
