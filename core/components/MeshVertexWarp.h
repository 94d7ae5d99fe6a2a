#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// Bends the meshes below it once, when it starts: every vertex moves along `dir` by a smooth noise of
// its world x and z (Perlin noise in 0..1, sampled at x * scale + offset.x, z * scale + offset.y)
// times `factor`. Renderers get their own copies of their meshes; mesh colliders get their shared mesh
// bent and are rebuilt so that the collision shape follows.
class MeshVertexWarp : public engine::Cloneable<MeshVertexWarp> {
public:
    const char* typeName() const override { return "MeshVertexWarp"; }

    engine::Vector2 offset;
    float scale = 1.0f;
    float factor = 1.0f;
    engine::Vector3 dir{0, 1, 0};

    // Where a vertex at world position w goes.
    engine::Vector3 warp(engine::Vector3 w) const;

    void start() override;
};
