#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

// Three integer grid coordinates with exact value equality; cell keys of the terrain and graphs.
// Its hash is y * 100000 + z * 100 + x in wrapping 32-bit arithmetic, as the map code expects.
struct VectorInt {
    int32_t x = 0, y = 0, z = 0;

    constexpr VectorInt() = default;
    constexpr VectorInt(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

    constexpr bool operator==(const VectorInt&) const = default;
    constexpr int32_t hashCode() const {
        return static_cast<int32_t>(static_cast<uint32_t>(y) * 100000u + static_cast<uint32_t>(z) * 100u +
                                    static_cast<uint32_t>(x));
    }
};

}  // namespace engine

template <>
struct std::hash<engine::VectorInt> {
    size_t operator()(const engine::VectorInt& v) const noexcept {
        return static_cast<size_t>(static_cast<uint32_t>(v.hashCode()));
    }
};
