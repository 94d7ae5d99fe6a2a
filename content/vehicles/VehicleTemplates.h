#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

// The catalogue's vehicle parts as templates: "Vehicles/Parts/" + name, each built on first load
// from its data file "Vehicles/Data/" + name (content/data/Vehicles/Data/<name>.json): body from boxes
// and cylinders, drive model and gearbox, wheels with suspension and tyres, lamps, doors, camera
// anchors, mirrors, cargo props and synthesised sounds.
namespace VehicleTemplates {

inline constexpr const char* partsFolder = "Vehicles/Parts/";
inline constexpr const char* dataFolder = "Vehicles/Data/";

// The parts the content ships, by name.
const std::vector<std::string>& names();
std::string partPath(std::string_view name);
void registerTemplates();
// Builds the template from its data file now (null and a log line when the data is missing or bad).
engine::GameObject* build(std::string_view name);

}  // namespace VehicleTemplates
