#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

// Copies the world position and rotation of `target` onto its own object every frame.
class FollowTransform : public engine::Cloneable<FollowTransform> {
public:
    const char* typeName() const override { return "FollowTransform"; }

    engine::Ref<engine::Transform> target;

    void update() override;
};
