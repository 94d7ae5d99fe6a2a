#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Primitives.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

// Shared by the vehicle template builder and its workshop fitting: reading the data files and
// making the primitive parts of one template.
namespace VehicleTemplateBuild {

engine::Vector3 vec3(const nlohmann::json& j, const char* key, engine::Vector3 fallback = {});
engine::Color color(const nlohmann::json& j, const char* key, engine::Color fallback);

// One build: shares a material per colour (and per paint name) between the template's parts.
struct Build {
    engine::GameObject* root = nullptr;
    // Unnamed materials by colour; paintable ones by (name, colour). A paint section finds the
    // renderers it paints by the material's name, so painted parts never share the unnamed ones.
    std::map<std::uint32_t, std::shared_ptr<engine::Material>> materials;
    std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<engine::Material>> paintMaterials;

    std::shared_ptr<engine::Material> material(engine::Color c);
    std::shared_ptr<engine::Material> paintMaterial(const std::string& name, engine::Color c);
    // The first paintable material of that name, or null.
    std::shared_ptr<engine::Material> findPaintMaterial(const std::string& name) const;

    engine::GameObject* child(engine::Transform* parent, std::string name, engine::Vector3 position = {},
                              engine::Vector3 euler = {});
    // A visible primitive of the given size (box: edges; cylinder: diameter, length, diameter).
    engine::GameObject* visual(engine::Transform* parent, const std::string& name, engine::PrimitiveType type,
                               engine::Vector3 size, engine::Color c, engine::Vector3 position = {},
                               engine::Vector3 euler = {});
    engine::GameObject* visual(engine::Transform* parent, const std::string& name, engine::PrimitiveType type,
                               engine::Vector3 size, std::shared_ptr<engine::Material> m,
                               engine::Vector3 position = {}, engine::Vector3 euler = {});

    // One entry of a "shapes" list: a part object with its mesh, painted when it names a "paint",
    // with a box collider when asked and `colliders` allows.
    engine::GameObject* shape(engine::Transform* parent, const nlohmann::json& s, bool colliders = true);
};

}  // namespace VehicleTemplateBuild
