#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "world/objects/SafeMesh.h"

namespace engine {
class Mesh;
}

// Keeps the mesh of its object's mesh filter inside the object's own data, so that a template
// captured once carries the geometry and every copy rebuilds it: when the object wakes with the
// arrays captured, the filter gets a new mesh built from them; when the component starts without
// them, it captures the filter's mesh.
class SerializedMesh : public engine::Cloneable<SerializedMesh> {
public:
    const char* typeName() const override { return "SerializedMesh"; }

    std::vector<engine::Vector3> verticies;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> uv, uv2, uv3, uv4;
    std::vector<engine::Color> colors;
    std::vector<engine::Vector4> tangents;
    std::vector<SubmeshTriangles> submeshes;
    // False until the arrays have been captured.
    bool serialized = false;

    // Copies the arrays of the filter's shared mesh; nothing (still not serialized) without a filter
    // or a mesh.
    void capture();
    // A new mesh of the captured arrays, every UV channel set even when empty, bounds recomputed.
    std::shared_ptr<engine::Mesh> buildMesh() const;

    void awake() override;
    void start() override;
};
