/*
 * Turns JSON entries of vehicle data into game objects. Build::shape reads one entry through vec3
 * and color, picks a material, and makes a part object with its mesh below it. Materials are
 * cached in the Build, so parts of one build with the same colour, or the same paint name and
 * colour, share one. Bad data throws std::runtime_error or the JSON library's own exception, which
 * the caller has to handle.
 */
#include "content/vehicles/TemplateBuild.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "vehicles/unit/VehicleConfigText.h"

using namespace engine;
using nlohmann::json;

namespace VehicleTemplateBuild {

// Only a missing key gives the fallback. A key that is present but null, or an array of another
// length, throws.
Vector3 vec3(const json& j, const char* key, Vector3 fallback) {
    if (!j.contains(key)) return fallback;
    const json& a = j.at(key);
    if (!a.is_array() || a.size() != 3) throw std::runtime_error(std::string("'") + key + "' needs three numbers");
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

Color color(const json& j, const char* key, Color fallback) {
    if (!j.contains(key)) return fallback;
    std::string text = j.at(key).get<std::string>();
    Color c = fallback;
    if (!VehicleConfigText::parseHtmlColor(text, c)) throw std::runtime_error("'" + text + "' is not a colour");
    return c;
}

std::shared_ptr<Material> Build::material(Color c) {
    // The lookup inserts an empty pointer for a new colour, and the reference lets the block below
    // fill that same entry. The result is shared: changing it later changes every part that uses
    // it.
    auto& m = materials[c.toRGBA32()];
    if (!m) {
        m = Material::create("Standard");
        m->setColor(c);
    }
    return m;
}

std::shared_ptr<Material> Build::paintMaterial(const std::string& name, Color c) {
    // One name may have several materials: "body" in red and "body" in blue are two entries, both
    // named "body".
    auto& m = paintMaterials[{name, c.toRGBA32()}];
    if (!m) {
        m = Material::create("Standard");
        m->setName(name);
        m->setColor(c);
    }
    return m;
}

// The map is ordered by name and then by packed colour, so with several colours under one name the
// lowest packed value is returned, not the one made first.
std::shared_ptr<Material> Build::findPaintMaterial(const std::string& name) const {
    for (const auto& [key, m] : paintMaterials)
        if (key.first == name) return m;
    return nullptr;
}

GameObject* Build::child(Transform* parent, std::string name, Vector3 position, Vector3 euler) {
    GameObject* g = GameObject::create(std::move(name), parent);
    g->transform()->setLocalPositionAndRotation(position, Quaternion::euler(euler));
    return g;
}

GameObject* Build::visual(Transform* parent, const std::string& name, PrimitiveType type, Vector3 size, Color c,
                          Vector3 position, Vector3 euler) {
    return visual(parent, name, type, size, material(c), position, euler);
}

GameObject* Build::visual(Transform* parent, const std::string& name, PrimitiveType type, Vector3 size,
                          std::shared_ptr<Material> m, Vector3 position, Vector3 euler) {
    // Sizes are whole extents; the cylinder mesh is 2 high.
    Vector3 scale = type == PrimitiveType::Cylinder ? Vector3(size.x, size.y * 0.5f, size.z) : size;
    // Halving the height makes up for the mesh: a cylinder of length 3 gets scale 1.5, and 1.5 x 2
    // = 3.
    return Primitives::createChild(parent, type, name, std::move(m), position, scale, Quaternion::euler(euler));
}

GameObject* Build::shape(Transform* parent, const json& s, bool colliders) {
    std::string name = s.at("name").get<std::string>();
    std::string kind = s.value("shape", "box");
    // Checked before any object is made, so an unknown kind leaves nothing behind under the
    // parent.
    if (kind != "box" && kind != "cylinder") throw std::runtime_error("shape '" + kind + "' is unknown");
    PrimitiveType type = kind == "cylinder" ? PrimitiveType::Cylinder : PrimitiveType::Cube;
    Vector3 size = vec3(s, "size", Vector3::one());
    GameObject* part = child(parent, name, vec3(s, "position"), vec3(s, "rotation"));
    Color c = color(s, "color", Color::gray());
    std::string paint = s.value("paint", "");
    std::shared_ptr<Material> m;
    if (s.contains("opacity")) {
        // Glass: seen through from either side (the cab view looks out through the windscreen).
        m = Material::create("Custom/WindowGlass");
        // The opacity replaces whatever alpha the colour had. Glass gets a material of its own
        // outside both caches, and a "paint" name in the entry is not used.
        c.a = s.at("opacity").get<float>();
        m->setColor(c);
    } else {
        m = paint.empty() ? material(c) : paintMaterial(paint, c);
    }
    // The mesh goes on a child, so its scale does not reach the part. The part carries only
    // position and rotation, and the collider below can take the size unscaled.
    visual(part->transform(), name + " Mesh", type, size, m);
    if (s.value("collider", false)) {
        if (!colliders) throw std::runtime_error("shape '" + name + "' may not carry a collider");
        // A cylinder gets a box too, spanning its full extents.
        part->addComponent<BoxCollider>()->setSize(size);
    }
    return part;
}

}  // namespace VehicleTemplateBuild
