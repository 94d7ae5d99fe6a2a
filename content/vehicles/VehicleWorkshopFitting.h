#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {
class GameObject;
}
namespace VehicleTemplateBuild {
struct Build;
}

// What the workshop works on, fitted to a vehicle template from the "workshop" block of its data:
// the unit's two paint slots, the mod points with their mods (paint, option groups, suspension
// height, decals) and the surfaces decals stick to.
namespace VehicleWorkshopFitting {

// The paint group of the sections that offer no custom skins: the default skins, nothing added.
inline constexpr const char* kFixedPaintGroup = "Vehicles/PaintGroupFixed";

// Fits the block to the template (nothing without one). Gives the decal surfaces: the caller puts
// them on the "DecalArea" layer once the template's own layer is set.
std::vector<engine::GameObject*> fit(VehicleTemplateBuild::Build& b, const nlohmann::json& data);

void registerResources();

}  // namespace VehicleWorkshopFitting
