#pragma once
#include <cstdint>

// The kind of cargo space of a unit; parking and loading areas accept units of their own kind.
enum class CargoAreaType : std::int32_t { None = 0, Bus = 1, Truck = 2, Trailer = 3, TrailerLong = 4 };
