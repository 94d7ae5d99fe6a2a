/*
 * Defines an integer coordinate pair and its std::hash, so it can key unordered containers.
 * Equality is exact, unlike the tolerance used by Vector2, which is what keeps it consistent with
 * the hash.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/math/Vector2.h"

namespace engine {

// Integer grid coordinates with exact value equality; used as cell keys.
struct Vector2Int {
    int32_t x = 0, y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    constexpr bool operator==(const Vector2Int&) const = default;
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2Int operator*(int32_t s) const { return {x * s, y * s}; }
    constexpr explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static Vector2Int floorToInt(Vector2 v) { return {Mathf::floorToInt(v.x), Mathf::floorToInt(v.y)}; }
    static Vector2Int roundToInt(Vector2 v) { return {Mathf::roundToInt(v.x), Mathf::roundToInt(v.y)}; }
};

}  // namespace engine

template <>
struct std::hash<engine::Vector2Int> {
    size_t operator()(const engine::Vector2Int& v) const noexcept {
        // The unsigned casts make negative coordinates and overflowing products wrap in a defined
        // way. Multiplication binds tighter than ^, so each coordinate is scaled before the two
        // are mixed.
        return static_cast<size_t>(static_cast<uint32_t>(v.x) * 73856093u ^ static_cast<uint32_t>(v.y) * 19349663u);
    }
};
