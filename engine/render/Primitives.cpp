/*
 * Builds the basic shapes as meshes and wraps them in game objects. Each shape function fills a
 * Builder with vertices and triangles, and build() hands the arrays to a Mesh in the order its
 * checks need. shared() keeps one mesh per type, which create() and createChild() assign to a
 * MeshFilter, so objects of one type draw the same mesh until a filter's mesh() makes a private
 * copy.
 */
#include "engine/render/Primitives.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
// Collects one mesh. The arrays grow together in add(), so one index addresses position, normal
// and UV alike.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;

    uint32_t add(Vector3 p, Vector3 normal, Vector2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return uint32_t(v.size() - 1);
    }
    // Orders the corners so the front (clockwise) faces `outward`.
    void tri(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
        Vector3 f = Vector3::cross(v[b] - v[a], v[c] - v[a]);
        // A negative dot product means the winding faces inwards, and swapping two corners
        // reverses it. Callers may therefore list corners in either order, as long as outward is
        // roughly right.
        if (Vector3::dot(f, outward) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    std::shared_ptr<Mesh> build(const char* name) {
        auto m = Mesh::create(name);
        // Vertices go in before triangles because indices are checked against them, and tangents
        // come last because they need the normals and UVs. The arrays are moved out, so a Builder
        // serves for one mesh.
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUVs(0, std::move(uv));
        m->setTriangles(std::move(idx));
        m->recalculateTangents();
        return m;
    }
};
}  // namespace

std::shared_ptr<Mesh> Primitives::cube() {
    Builder b;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto nrm : normals) {
        // The up vector must not be parallel to the normal, or the cross product below would be
        // zero; the top and bottom faces therefore use z.
        Vector3 up = std::fabs(nrm.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        // For the face with normal (0, 0, -1), up is y and right comes out as +x, so the texture
        // reads the right way round from outside.
        Vector3 right = Vector3::cross(up, -nrm);
        Vector3 c = nrm * 0.5f;
        // Corners are not shared between faces, so each face keeps its flat normal and full UV
        // square: 24 vertices and 36 indices in all.
        uint32_t bl = b.add(c - right * 0.5f - up * 0.5f, nrm, {0, 0});
        uint32_t tl = b.add(c - right * 0.5f + up * 0.5f, nrm, {0, 1});
        uint32_t tr = b.add(c + right * 0.5f + up * 0.5f, nrm, {1, 1});
        uint32_t br = b.add(c + right * 0.5f - up * 0.5f, nrm, {1, 0});
        b.tri(bl, tl, tr, nrm);
        b.tri(bl, tr, br, nrm);
    }
    return b.build("Cube");
}

std::shared_ptr<Mesh> Primitives::sphere(int slices, int stacks) {
    Builder b;
    // Fewer than 3 slices or 2 stacks would enclose no volume.
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    for (int i = 0; i <= stacks; ++i) {
        float theta = Mathf::PI * float(i) / float(stacks);
        // The last column repeats the first position with u = 1 instead of 0; without it the final
        // slice would run the texture backwards.
        for (int j = 0; j <= slices; ++j) {
            float phi = 2.0f * Mathf::PI * float(j) / float(slices);
            Vector3 d(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            b.add(d * 0.5f, d, {float(j) / float(slices), 1.0f - float(i) / float(stacks)});
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // A row has slices + 1 vertices, and c is the vertex below a. With 4 slices, i = 1 and
            // j = 2 give a = 7 and c = 12.
            uint32_t a = uint32_t(i * (slices + 1) + j), c = a + uint32_t(slices + 1);
            // The sphere is centred on the origin, so the sum of two opposite corners points
            // outwards.
            Vector3 out = (b.v[a] + b.v[c + 1]).normalized();
            // At the top pole a and a + 1 coincide, and at the bottom pole c and c + 1 do, so the
            // triangle that would have no area is left out. 3 slices and 2 stacks give 6
            // triangles.
            if (i != 0) b.tri(a, c, a + 1, out);
            if (i != stacks - 1) b.tri(a + 1, c, c + 1, out);
        }
    return b.build("Sphere");
}

std::shared_ptr<Mesh> Primitives::cylinder(int slices) {
    Builder b;
    slices = std::max(slices, 3);
    for (int j = 0; j <= slices; ++j) {
        float phi = 2.0f * Mathf::PI * float(j) / float(slices);
        Vector3 d(std::cos(phi), 0, std::sin(phi));
        // Bottom and top vertices alternate, so a = 2j is a bottom one, a + 1 is above it, and a +
        // 2 and a + 3 are the next pair. The radius is 0.5 and the height 2.
        b.add(d * 0.5f + Vector3(0, -1, 0), d, {float(j) / float(slices), 0});
        b.add(d * 0.5f + Vector3(0, 1, 0), d, {float(j) / float(slices), 1});
    }
    for (int j = 0; j < slices; ++j) {
        uint32_t a = uint32_t(j * 2);
        Vector3 out = (b.v[a] + b.v[a + 3]).normalized();
        out.y = 0;
        b.tri(a, a + 1, a + 3, out);
        b.tri(a, a + 3, a + 2, out);
    }
    for (float side : {-1.0f, 1.0f}) {
        Vector3 nrm(0, side, 0);
        // The caps get vertices of their own because their normals point along y while the side's
        // point outwards. With 3 slices that makes 8 side vertices and 5 per cap.
        uint32_t centre = b.add({0, side, 0}, nrm, {0.5f, 0.5f});
        uint32_t first = uint32_t(b.v.size());
        for (int j = 0; j <= slices; ++j) {
            float phi = 2.0f * Mathf::PI * float(j) / float(slices);
            b.add({std::cos(phi) * 0.5f, side, std::sin(phi) * 0.5f}, nrm,
                  {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f});
        }
        // One corner order serves both caps, since tri() flips it to match the normal.
        for (int j = 0; j < slices; ++j) b.tri(centre, first + uint32_t(j), first + uint32_t(j) + 1, nrm);
    }
    return b.build("Cylinder");
}

std::shared_ptr<Mesh> Primitives::quad() {
    Builder b;
    // The front faces -z, towards a viewer who looks along +z.
    Vector3 nrm(0, 0, -1);
    uint32_t bl = b.add({-0.5f, -0.5f, 0}, nrm, {0, 0});
    uint32_t tl = b.add({-0.5f, 0.5f, 0}, nrm, {0, 1});
    uint32_t tr = b.add({0.5f, 0.5f, 0}, nrm, {1, 1});
    uint32_t br = b.add({0.5f, -0.5f, 0}, nrm, {1, 0});
    b.tri(bl, tl, tr, nrm);
    b.tri(bl, tr, br, nrm);
    return b.build("Quad");
}

std::shared_ptr<Mesh> Primitives::plane(int cells) {
    Builder b;
    cells = std::max(cells, 1);
    Vector3 up(0, 1, 0);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / float(cells), v = float(z) / float(cells);
            // The plane is 10 units wide whatever the cell count: 2 cells put vertices at -5, 0
            // and 5, giving 9 vertices and 8 triangles.
            b.add({(u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f}, up, {u, v});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint32_t a = uint32_t(z * (cells + 1) + x), c = a + uint32_t(cells + 1);
            b.tri(a, c, c + 1, up);
            b.tri(a, c + 1, a + 1, up);
        }
    return b.build("Plane");
}

std::shared_ptr<Mesh> Primitives::shared(PrimitiveType type) {
    static std::shared_ptr<Mesh> meshes[5];
    // Built on first use and then kept. The type's value is the slot, so it has to lie in 0 to 4.
    // Editing the returned mesh changes it for all objects that share it.
    auto& m = meshes[int(type)];
    if (!m) {
        switch (type) {
            case PrimitiveType::Cube: m = cube(); break;
            case PrimitiveType::Sphere: m = sphere(); break;
            case PrimitiveType::Cylinder: m = cylinder(); break;
            case PrimitiveType::Quad: m = quad(); break;
            case PrimitiveType::Plane: m = plane(); break;
        }
    }
    return m;
}

std::shared_ptr<Material> Primitives::defaultMaterial() {
    static auto m = [] {
        auto mat = Material::create("Standard");
        mat->setName("Default-Material");
        return mat;
    }();
    return m;
}

GameObject* Primitives::create(PrimitiveType type, std::string name) {
    // Indexed by the type's value, so the order has to follow PrimitiveType.
    static const char* names[] = {"Cube", "Sphere", "Cylinder", "Quad", "Plane"};
    GameObject* g = GameObject::create(name.empty() ? names[int(type)] : std::move(name));
    g->addComponent<MeshFilter>()->setSharedMesh(shared(type));
    g->addComponent<MeshRenderer>()->setSharedMaterial(defaultMaterial());
    return g;
}

GameObject* Primitives::createChild(Transform* parent, PrimitiveType type, std::string name,
                                    std::shared_ptr<Material> material, Vector3 localPosition, Vector3 localScale,
                                    Quaternion localRotation) {
    GameObject* g = nullptr;
    // A child of a template must be made as a template too, and is attached in a separate step.
    if (parent && parent->gameObject()->isTemplate()) {
        g = GameObject::createTemplate(std::move(name));
        g->transform()->setParent(parent, false);
    } else {
        g = GameObject::create(std::move(name), parent);
    }
    // Set after parenting, so the values are relative to the parent in both branches.
    g->transform()->setLocalPositionAndRotation(localPosition, localRotation);
    g->transform()->setLocalScale(localScale);
    g->addComponent<MeshFilter>()->setSharedMesh(shared(type));
    g->addComponent<MeshRenderer>()->setSharedMaterial(std::move(material));
    return g;
}

std::shared_ptr<Material> Primitives::colouredMaterial(Color colour) {
    // Each call makes a new material, so recolouring one object leaves the others alone.
    auto m = Material::create("Standard");
    m->setColor(colour);
    // A see-through colour (markers, pads) blends over what is under it.
    if (colour.a < 1.0f) m->setFloat("_Mode", 3.0f);
    return m;
}

}  // namespace engine
