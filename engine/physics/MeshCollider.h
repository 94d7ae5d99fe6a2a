#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh (static or on a kinematic body) or, with `convex`, its convex hull (which may sit
// on a moving body). The collider shares the data it is given.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
    struct MeshData {
        std::vector<Vector3> positions;
        std::vector<uint32_t> indices;  // three per triangle
    };

    void setMesh(std::vector<Vector3> positions, std::vector<uint32_t> indices);
    void setMesh(std::shared_ptr<const MeshData> mesh);
    const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
    // Rebuilds the shape from the current mesh.
    void rebuild() { geometryChanged(); }
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    const char* typeName() const override { return "MeshCollider"; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
    float volume(Vector3 scale) const override;
    bool isConcave() const override { return !convex_; }

private:
    std::shared_ptr<const MeshData> mesh_;
    bool convex_ = false;
};

}  // namespace engine
