// The world editor's transform gizmo: per axis (x red, y green, z blue) a move arrow, a rotation ring
// about it and a scale arrow ending in a box. Each handle's up points along its axis, which is what
// the handles act along. The gizmo keeps its size on screen, is drawn over the scene, and every part
// of it lies on the layer "EditorHandle", which the editor's view picks before anything else, so a
// handle inside or behind the element it sits on can still be seen and taken.
#include "app/EditorGizmo.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "editor/EditorHandles.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "environment/misc/SmallEnvironmentParts.h"

using engine::Vector3;

namespace {

// Flat colour over everything: a handle inside or behind an element stays in sight.
constexpr const char* handleShader = "Hidden/EditorHandle";

// A mesh made of triangles whose front (clockwise) faces away from `inside` of each one.
struct MeshBuilder {
    std::vector<Vector3> v;
    std::vector<std::uint32_t> idx;
    std::uint32_t add(Vector3 p) {
        v.push_back(p);
        return std::uint32_t(v.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
        if (Vector3::dot(Vector3::cross(v[b] - v[a], v[c] - v[a]), outward) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    std::shared_ptr<engine::Mesh> build(const char* name) {
        auto m = engine::Mesh::create(name);
        m->setVertices(std::move(v));
        m->setTriangles(std::move(idx));
        m->recalculateNormals();
        m->recalculateBounds();
        return m;
    }
};

// A cone along +y from its base circle (radius 0.5 at y 0) to its tip at y 1.
std::shared_ptr<engine::Mesh> cone() {
    static std::shared_ptr<engine::Mesh> made;
    if (made) return made;
    MeshBuilder b;
    const int n = 16;
    const std::uint32_t tip = b.add({0, 1, 0}), base = b.add({0, 0, 0});
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * engine::Mathf::PI * float(i) / float(n);
        b.add({0.5f * std::cos(a), 0, 0.5f * std::sin(a)});
    }
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = 2 + std::uint32_t(i), q = 2 + std::uint32_t((i + 1) % n);
        const Vector3 side = (b.v[p] + b.v[q]) * 0.5f;
        b.tri(tip, p, q, Vector3(side.x, 0.25f, side.z));
        b.tri(base, q, p, {0, -1, 0});
    }
    return made = b.build("GizmoCone");
}

// A ring of radius 1 in the x-z plane (about +y), its tube of radius `tube`.
std::shared_ptr<engine::Mesh> ring(float tube) {
    MeshBuilder b;
    const int n = 48, m = 8;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * engine::Mathf::PI * float(i) / float(n);
        const Vector3 c(std::cos(a), 0, std::sin(a));
        for (int j = 0; j < m; ++j) {
            const float t = 2.0f * engine::Mathf::PI * float(j) / float(m);
            b.add(c * (1.0f + tube * std::cos(t)) + Vector3(0, tube * std::sin(t), 0));
        }
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            const auto at = [&](int ii, int jj) { return std::uint32_t((ii % n) * m + (jj % m)); };
            const float a = 2.0f * engine::Mathf::PI * (float(i) + 0.5f) / float(n);
            const Vector3 centre(std::cos(a), 0, std::sin(a));
            const Vector3 out = (b.v[at(i, j)] + b.v[at(i + 1, j + 1)]) * 0.5f - centre;
            b.tri(at(i, j), at(i + 1, j), at(i + 1, j + 1), out);
            b.tri(at(i, j), at(i + 1, j + 1), at(i, j + 1), out);
        }
    return b.build("GizmoRing");
}

engine::GameObject* meshPart(engine::Transform* parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                             std::shared_ptr<engine::Material> mat, Vector3 pos, Vector3 scale) {
    engine::GameObject* g = engine::GameObject::create(name, parent);
    g->transform()->setLocalPosition(pos);
    g->transform()->setLocalScale(scale);
    g->addComponent<engine::MeshFilter>()->setSharedMesh(std::move(mesh));
    g->addComponent<engine::MeshRenderer>()->setSharedMaterial(std::move(mat));
    return g;
}

// A trigger box for picking, on the handle object itself.
void pickBox(engine::GameObject* g, Vector3 centre, Vector3 size) {
    auto* box = g->addComponent<engine::BoxCollider>();
    box->setCenter(centre);
    box->setSize(size);
    box->setIsTrigger(true);
}

// The handle object of one axis: its up along the axis.
engine::GameObject* axisHandle(engine::GameObject* set, const char* name, Vector3 axis) {
    engine::GameObject* g = engine::GameObject::create(name, set->transform());
    g->transform()->setLocalRotation(engine::Quaternion::fromToRotation(Vector3::up(), axis));
    return g;
}

void moveArrow(engine::GameObject* set, const char* name, Vector3 axis, std::shared_ptr<engine::Material> mat) {
    engine::GameObject* g = axisHandle(set, name, axis);
    engine::Primitives::createChild(g->transform(), engine::PrimitiveType::Cylinder, "Shaft", mat, {0, 1.25f, 0},
                                    {0.09f, 1.0f, 0.09f});
    meshPart(g->transform(), "Tip", cone(), mat, {0, 2.2f, 0}, {0.42f, 0.8f, 0.42f});
    pickBox(g, {0, 1.7f, 0}, {0.6f, 2.6f, 0.6f});
    g->addComponent<EditorMoveHandle>();
}

void scaleArrow(engine::GameObject* set, const char* name, Vector3 axis, std::shared_ptr<engine::Material> mat) {
    engine::GameObject* g = axisHandle(set, name, axis);
    engine::Primitives::createChild(g->transform(), engine::PrimitiveType::Cylinder, "Shaft", mat, {0, 1.2f, 0},
                                    {0.09f, 0.95f, 0.09f});
    engine::Primitives::createChild(g->transform(), engine::PrimitiveType::Cube, "Box", mat, {0, 2.4f, 0}, {0.5f, 0.5f, 0.5f});
    pickBox(g, {0, 1.6f, 0}, {0.65f, 2.4f, 0.65f});
    g->addComponent<ScaleHandle>();
}

// A ring about the axis, picked on small boxes along it (not in its middle).
void rotateRing(engine::GameObject* set, const char* name, Vector3 axis, std::shared_ptr<engine::Material> mat,
                engine::GameObject* pivot) {
    const float radius = 2.6f;
    engine::GameObject* g = axisHandle(set, name, axis);
    meshPart(g->transform(), "Ring", ring(0.035f), mat, {}, {radius, radius, radius});
    const int boxes = 24;
    for (int i = 0; i < boxes; ++i) {
        const float a = 360.0f * float(i) / float(boxes);
        engine::GameObject* p = engine::GameObject::create("Pick", g->transform());
        p->transform()->setLocalRotation(engine::Quaternion::euler(0, a, 0));
        pickBox(p, {0, 0, radius}, {2.0f * engine::Mathf::PI * radius / float(boxes), 0.4f, 0.4f});
    }
    auto* h = g->addComponent<RotateHandle>();
    h->center = pivot;
    h->plane = axis;
}

}  // namespace

void makeEditorGizmo(EditorSelection& selection) {
    engine::GameObject* root = engine::GameObject::create("EditorGizmo");
    engine::GameObject* pos = engine::GameObject::create("Move", root->transform());
    engine::GameObject* rot = engine::GameObject::create("Rotate", root->transform());
    engine::GameObject* scale = engine::GameObject::create("Scale", root->transform());
    const std::pair<const char*, Vector3> axes[] = {{"X", {1, 0, 0}}, {"Y", {0, 1, 0}}, {"Z", {0, 0, 1}}};
    for (const auto& [name, axis] : axes) {
        auto mat = engine::Material::create(handleShader);
        mat->setColor(engine::Color(0.15f + 0.85f * axis.x, 0.15f + 0.85f * axis.y, 0.15f + 0.85f * axis.z, 1.0f));
        moveArrow(pos, name, axis, mat);
        rotateRing(rot, name, axis, mat, root);
        scaleArrow(scale, name, axis, mat);
    }
    // About a twentieth of the view's depth long, wherever the camera is.
    root->addComponent<ConstantScreenScale>()->scale = 0.05f;
    const int layer = engine::LayerMask::nameToLayer(EditorHandleMarker::layerName);
    if (layer >= 0) root->setLayerRecursively(layer);
    selection.arrows = root;
    selection.arrowsPos = pos;
    selection.arrowsRot = rot;
    selection.arrowsScale = scale;
    root->setActive(false);
}
