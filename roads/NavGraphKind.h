#pragma once
#include <cstdint>

// The kinds of navigation graph: AI traffic, pedestrians and the player's GPS route. Keys the
// registry of the world's main graphs.
enum class NavGraphKind : std::int32_t { None = 0, Road = 1, Human = 2, GPS = 3 };
