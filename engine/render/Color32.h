#pragma once
#include <cstdint>

#include "engine/math/Color.h"

namespace engine {

// A colour of four 8-bit channels (vertex colours, tree tints, texture pixels).
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    static Color32 fromColor(Color c) {
        auto q = [](float v) { return static_cast<uint8_t>(Mathf::clamp01(v) * 255.0f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr Color toColor() const { return Color::fromBytes(r, g, b, a); }
    constexpr bool operator==(const Color32&) const = default;
};

}  // namespace engine
