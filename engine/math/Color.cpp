/*
 * Converts colours between RGB and HSV and packs them into 32-bit integers with red in the highest
 * byte and alpha in the lowest.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = Mathf::max(c.r, Mathf::max(c.g, c.b));
    float mn = Mathf::min(c.r, Mathf::min(c.g, c.b));
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Greys have no hue; returning 0 also avoids dividing by zero below.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hh;
    // Adding 6 keeps the hue from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, so h is about
    // 0.917.
    if (mx == c.r) hh = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g) hh = (c.b - c.r) / d + 2.0f;
    else hh = (c.r - c.g) / d + 4.0f;
    h = hh / 6.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    // The hue wraps around, so -0.25 means 0.75.
    h = h - std::floor(h);
    float hh = h * 6.0f;
    // A tiny negative hue can round to exactly 1 above; the modulo brings sector 6 back to 0.
    int i = static_cast<int>(std::floor(hh)) % 6;
    float f = hh - std::floor(hh);
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    Color c;
    switch (i) {
        case 0: c = {v, t, p}; break;
        case 1: c = {q, v, p}; break;
        case 2: c = {p, v, t}; break;
        case 3: c = {p, q, v}; break;
        case 4: c = {t, p, v}; break;
        default: c = {v, p, q}; break;
    }
    if (!hdr) {
        c.r = Mathf::clamp01(c.r);
        c.g = Mathf::clamp01(c.g);
        c.b = Mathf::clamp01(c.b);
    }
    return c;
}

static uint32_t toByte(float v) { return static_cast<uint32_t>(Mathf::clamp(Mathf::roundToInt(Mathf::clamp01(v) * 255.0f), 0, 255)); }

uint32_t Color::toRGBA32() const { return toByte(r) << 24 | toByte(g) << 16 | toByte(b) << 8 | toByte(a); }

Color Color::fromRGBA32(uint32_t v) {
    return fromBytes(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                     static_cast<uint8_t>(v));
}

}  // namespace engine
