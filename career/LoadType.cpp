/*
 * Converts load types to their names and back through one table, so both directions agree on the
 * spelling.
 */
#include "career/LoadType.h"

#include <array>

namespace {
// Indexed by the enumeration's value, so the order must match it: 15 gives "Car".
constexpr std::array<const char*, loadTypeCount> names = {
    "None",  "Passanger", "Gasoline", "Board", "Soy",    "Corn", "MDF",    "Sand", "Sawdust",  "Gravel",
    "Waste", "Diesel",    "Box",      "Barrel", "Pallet", "Car",  "Cement", "Lime", "Graphite",
};
}  // namespace

std::string loadTypeName(LoadType type) {
    auto v = static_cast<std::int32_t>(type);
    if (v >= 0 && v < loadTypeCount) return names[static_cast<std::size_t>(v)];
    return std::to_string(v);
}

std::optional<LoadType> parseLoadType(std::string_view name) {
    for (int i = 0; i < loadTypeCount; ++i)
        if (name == names[static_cast<std::size_t>(i)]) return static_cast<LoadType>(i);
    return std::nullopt;
}
