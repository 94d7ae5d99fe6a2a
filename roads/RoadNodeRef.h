#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/math/Vector2Int.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// The key of a navigation-graph node: its grid cell and its slot in that cell's node list. Any key
// with a negative index is invalid, whatever its cell. Stored as int32 x, int32 y, int16 index.
struct RoadNodeRef {
    engine::Vector2Int cell;
    std::int16_t index = -1;

    static constexpr RoadNodeRef invalid() { return {}; }
    constexpr bool isInvalid() const { return index < 0; }
    constexpr bool operator==(const RoadNodeRef&) const = default;

    static constexpr std::int64_t byteSize = 10;
    static RoadNodeRef read(engine::BinaryReader& reader);
    void save(engine::BinaryWriter& writer) const;
};

template <>
struct std::hash<RoadNodeRef> {
    std::size_t operator()(const RoadNodeRef& k) const noexcept {
        return std::hash<engine::Vector2Int>{}(k.cell) ^ (static_cast<std::size_t>(static_cast<std::uint16_t>(k.index)) << 2);
    }
};

// Orders cells x first, then y, so that graph files are written in a stable order.
struct CellOrder {
    bool operator()(engine::Vector2Int a, engine::Vector2Int b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};
