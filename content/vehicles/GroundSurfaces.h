#pragma once

// The ground surfaces wheels read: "Grounds/DefaultGround" (paved road) and "Grounds/Dirt".
namespace GroundSurfaces {
void registerSurfaces();
inline constexpr const char* dirt = "Grounds/Dirt";
}  // namespace GroundSurfaces
