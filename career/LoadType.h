#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The kind of cargo, shared by vehicle sets, vehicle units and contracts. Stored as a 32-bit integer;
// the names are the values' text in logs, analytics and data files.
enum class LoadType : std::int32_t {
    None = 0,
    Passanger = 1,
    Gasoline = 2,
    Board = 3,
    Soy = 4,
    Corn = 5,
    MDF = 6,
    Sand = 7,
    Sawdust = 8,
    Gravel = 9,
    Waste = 10,
    Diesel = 11,
    Box = 12,
    Barrel = 13,
    Pallet = 14,
    Car = 15,
    Cement = 16,
    Lime = 17,
    Graphite = 18,
};

inline constexpr int loadTypeCount = 19;

// The value's name; a number outside the enumeration (an old or damaged profile) as its decimal text.
std::string loadTypeName(LoadType type);
// The value named, exactly as loadTypeName writes it.
std::optional<LoadType> parseLoadType(std::string_view name);
