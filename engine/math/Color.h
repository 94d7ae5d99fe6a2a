/*
 * Holds a four-channel float colour with component-wise arithmetic, interpolation and conversions
 * to HSV and 8-bit forms. Values stay unclamped in arithmetic, so HDR colours survive it, and
 * limits to 0..1 are applied in the conversions to bytes.
 */
#pragma once
#include <cstdint>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

// Linear RGBA in 0..1 (values above 1 allowed for HDR).
struct Color {
    // Alpha defaults to opaque while the colour channels default to black.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }

    // Any index other than 0, 1 or 2 reads alpha.
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too; use withAlpha afterwards to dim a colour but keep its opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    // Going through Vector4 gives both types the same notion of equality.
    bool operator==(Color o) const { return Vector4(r, g, b, a) == Vector4(o.r, o.g, o.b, o.a); }
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // The weights add up to 1, so a grey keeps its value; alpha is ignored.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const { return Mathf::max(Mathf::max(r, g), b); }

    // Only t is clamped, so HDR end colours remain intact, and alpha is blended along with the
    // rest.
    static Color lerp(Color x, Color y, float t) { t = Mathf::clamp01(t); return x + (y - x) * t; }
    static Color lerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }

    // Hue, saturation and value all in 0..1.
    static void RGBToHSV(Color c, float& h, float& s, float& v);
    // With hdr true, channels above 1 are kept, as a v above 1 produces.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);

    // 8-bit channels, rounded; used by textures and the "#RRGGBB" text form.
    uint32_t toRGBA32() const;
    static Color fromRGBA32(uint32_t rgba);
    // Dividing by 255 maps 255 to exactly 1, and 128 to about 0.502.
    static constexpr Color fromBytes(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
};

}  // namespace engine
