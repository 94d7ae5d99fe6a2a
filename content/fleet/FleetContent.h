#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

// The catalogue's vehicle sets as templates "Vehicles/" + id, built from "Fleet/Sets"
// (content/data/Fleet/Sets.json), and the placeable garage, parking and loading areas under
// "Editor/Final/" and "Editor/Objects/" (uids "GarageArea", "ParkingArea", "LoadingArea"), built
// from "Fleet/Areas".
namespace FleetContent {

inline constexpr const char* setsData = "Fleet/Sets";
inline constexpr const char* areasData = "Fleet/Areas";

// The sets "Fleet/Sets" describes. Registration runs before any data file can be read, so the ids
// are named here; the fleet's catalogue ("Fleet/Fleet") lists which of them it offers.
inline constexpr const char* builtInSets[] = {"TractorSemitrailer", "CityBus", "Semitrailer", "TractorFlatbed",
                                              "FlatbedSemitrailer"};

engine::GameObject* buildSet(std::string_view id);
engine::GameObject* buildArea(std::string_view uid);
void registerTemplates();

}  // namespace FleetContent
