/*
 * Bends render meshes and collision meshes through the same world-space function, so both keep
 * matching shapes.
 */
#include "core/components/MeshVertexWarp.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/Perlin.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"

engine::Vector3 MeshVertexWarp::warp(engine::Vector3 w) const {
    // Height does not enter the noise, so vertices above one another move equally: noise 0.5 with
    // factor 2 shifts both by 1 × dir.
    return w + dir * (engine::Perlin::noise(w.x * scale + offset.x, w.z * scale + offset.y) * factor);
}

void MeshVertexWarp::start() {
    for (engine::MeshFilter* filter : gameObject()->getComponentsInChildren<engine::MeshFilter>(true)) {
        if (!filter->sharedMesh()) continue;
        std::shared_ptr<engine::Mesh> mesh = filter->mesh();
        const engine::Transform* t = filter->transform();
        std::vector<engine::Vector3> v = mesh->vertices();
        // The noise is sampled in world space and the result taken back to local space, so parts
        // with different transforms bend as one surface.
        for (engine::Vector3& p : v) p = t->inverseTransformPoint(warp(t->transformPoint(p)));
        mesh->setVertices(std::move(v));
        mesh->recalculateBounds();
    }
    for (engine::MeshCollider* collider : gameObject()->getComponentsInChildren<engine::MeshCollider>(true)) {
        if (!collider->mesh()) continue;
        const engine::Transform* t = collider->transform();
        // The data is copied before bending, so the original positions stay untouched.
        auto data = std::make_shared<engine::MeshCollider::MeshData>(*collider->mesh());
        for (engine::Vector3& p : data->positions) p = t->inverseTransformPoint(warp(t->transformPoint(p)));
        collider->setMesh(std::move(data));
    }
}
