#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 object layers, named in one table. Physics masks and camera culling use bit masks of them.
struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t v) : value(v) {}
    constexpr operator int32_t() const { return value; }

    static constexpr int32_t everything() { return -1; }
    // -1 for an unknown name.
    static int nameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string layerToName(int layer);
    // Mask of the named layers; unknown names are ignored.
    static int32_t getMask(std::initializer_list<std::string_view> names);
    static constexpr bool contains(int32_t mask, int layer) {
        return layer >= 0 && layer < 32 && (static_cast<uint32_t>(mask) >> layer & 1u) != 0;
    }
};

}  // namespace engine
