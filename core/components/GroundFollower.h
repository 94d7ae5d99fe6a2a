#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

// Keeps its object standing `groundOffset` above the ground of the layer "Default": whenever the
// object has moved since the last frame, a ray from 1 unit above it, 10 units down, finds the ground
// (trigger colliders ignored). An object that stays put casts no ray.
class GroundFollower : public engine::Cloneable<GroundFollower> {
public:
    const char* typeName() const override { return "GroundFollower"; }

    float groundOffset = 1.0f;

    void update() override;

private:
    engine::Vector3 remembered_;
};
