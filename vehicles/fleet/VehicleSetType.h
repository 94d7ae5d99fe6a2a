#pragma once
#include <cstdint>

// Whether an owned combination is driven or is a trailer bought on its own.
enum class VehicleSetType : std::int32_t { None = 0, Vehicle = 1, Trailer = 2 };
