/*
 * Turns a shared mesh into a Bullet collision shape: a convex hull of its points, or a triangle
 * shape with a bounding-volume tree. Both setMesh() overloads end in mesh_, which makeShape()
 * reads. The triangle path copies no vertices, so ownership is chained: the scaling wrapper owns
 * the triangle shape, which owns the index view and shares the mesh data.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletUtil.h"

namespace engine {

namespace {
// A triangle mesh shape that owns the index view it reads through and shares the mesh data.
class OwnedTriangleMesh final : public btBvhTriangleMeshShape {
public:
    // The base is initialised first and takes the raw pointer before array is moved. The flags ask
    // for quantised bounds and build the tree in the constructor, so the array must be filled by
    // then.
    OwnedTriangleMesh(std::unique_ptr<btTriangleIndexVertexArray> array, std::shared_ptr<const void> keep)
        : btBvhTriangleMeshShape(array.get(), true, true), array_(std::move(array)), keep_(std::move(keep)) {}

private:
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::shared_ptr<const void> keep_;
};

// Wraps a shape with its own scaling so that the shared triangle data stays unscaled.
class ScaledTriangleMesh final : public btScaledBvhTriangleMeshShape {
public:
    ScaledTriangleMesh(std::unique_ptr<OwnedTriangleMesh> inner, btVector3 scale)
        : btScaledBvhTriangleMeshShape(inner.get(), scale), inner_(std::move(inner)) {}

private:
    // The Bullet base holds only a raw pointer to the inner shape, so the wrapper must keep it
    // alive.
    std::unique_ptr<OwnedTriangleMesh> inner_;
};
}  // namespace

void MeshCollider::setMesh(std::vector<Vector3> positions, std::vector<uint32_t> indices) {
    auto m = std::make_shared<MeshData>();
    m->positions = std::move(positions);
    m->indices = std::move(indices);
    // The cast to a const pointer selects the shared overload.
    setMesh(std::shared_ptr<const MeshData>(std::move(m)));
}

void MeshCollider::setMesh(std::shared_ptr<const MeshData> mesh) {
    mesh_ = std::move(mesh);
    geometryChanged();
}

void MeshCollider::setConvex(bool convex) {
    // An unchanged value must not trigger a costly rebuild.
    if (convex_ == convex) return;
    convex_ = convex;
    geometryChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vector3 scale) const {
    if (!mesh_ || mesh_->positions.empty()) return nullptr;
    // The sign is dropped, so -2 acts as 2 and mirroring is not reproduced. The floor of 1e-6
    // avoids dividing by zero when scaling is inverted.
    btVector3 s(std::max(std::fabs(scale.x), 1e-6f), std::max(std::fabs(scale.y), 1e-6f),
                std::max(std::fabs(scale.z), 1e-6f));
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        // false postpones the bounds update, which then runs once after the loop instead of once
        // per point.
        for (const Vector3& p : mesh_->positions) hull->addPoint(toBt(p), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(s);
        // Bullet's default margin of 0.04 would pad small hulls noticeably.
        hull->setMargin(0.01f);
        return hull;
    }
    // Only whole triangles whose indices lie inside the vertex list.
    size_t count = mesh_->indices.size() / 3;
    // Seven indices make two triangles, and the seventh is ignored. One bad index rejects the
    // whole mesh, because Bullet reads vertices without a bounds check.
    for (size_t i = 0; i < count * 3; ++i)
        if (mesh_->indices[i] >= mesh_->positions.size()) {
            Log::error("MeshCollider '", name(), "': index ", mesh_->indices[i], " outside ",
                       mesh_->positions.size(), " vertices; mesh ignored");
            return nullptr;
        }
    if (count == 0) return nullptr;
    auto array = std::make_unique<btTriangleIndexVertexArray>();
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(count);
    // This pointer and m_vertexBase point into mesh_'s vectors, so those must not be resized while
    // the shape lives.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh_->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh_->positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh_->positions.data());
    part.m_vertexStride = sizeof(Vector3);
    // Read as 32-bit integers, matching the uint32_t indices; m_vertexType likewise expects
    // Vector3 to begin with three floats.
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    array->addIndexedMesh(part, PHY_INTEGER);
    // Passing mesh_ along keeps the data alive even after setMesh() replaces it here.
    auto inner = std::make_unique<OwnedTriangleMesh>(std::move(array), std::shared_ptr<const void>(mesh_));
    // Unit scale needs no wrapper and saves a layer in collision tests.
    if (s == btVector3(1, 1, 1)) return inner;
    return std::make_unique<ScaledTriangleMesh>(std::move(inner), s);
}

// Measures the scaled bounding box, not the enclosed solid: bounds of 2 x 1 x 3 at scale (1, -2,
// 1) give 12. A flat, axis-aligned mesh gives 0.
float MeshCollider::volume(Vector3 scale) const {
    if (!mesh_ || mesh_->positions.empty()) return 0.0f;
    Vector3 mn = mesh_->positions[0], mx = mn;
    for (auto& p : mesh_->positions) {
        mn = Vector3::min(mn, p);
        mx = Vector3::max(mx, p);
    }
    Vector3 s = Vector3::scale(mx - mn, scale);
    return std::fabs(s.x * s.y * s.z);
}

}  // namespace engine
