/*
 * Samples colour and alpha from two independent key lists and joins them into one colour. setKeys
 * sorts both lists by time, which the search in sample depends on.
 */
#include "engine/math/Gradient.h"

#include <algorithm>

namespace engine {

// Opaque white over the whole range.
Gradient::Gradient() {
    colorKeys_ = {{Color::white(), 0.0f}, {Color::white(), 1.0f}};
    alphaKeys_ = {{1.0f, 0.0f}, {1.0f, 1.0f}};
}

void Gradient::setKeys(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a) {
    std::stable_sort(c.begin(), c.end(), [](auto& x, auto& y) { return x.time < y.time; });
    std::stable_sort(a.begin(), a.end(), [](auto& x, auto& y) { return x.time < y.time; });
    colorKeys_ = std::move(c);
    alphaKeys_ = std::move(a);
}

template <class Key, class Value, class Get>
static Value sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
    // An empty list is allowed: it yields white for colour and 1 for alpha.
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            // Fixed takes the key at or after t: with keys at 0 and 0.5, t = 0.3 gives the one at
            // 0.5.
            if (mode == GradientMode::Fixed) return get(b);
            float span = b.time - a.time;
            float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * f;
        }
    }
    return get(keys.back());
}

Color Gradient::evaluate(float t) const {
    Color c = sample(colorKeys_, t, mode, Color::white(), [](const GradientColorKey& k) { return k.color; });
    float alpha = sample(alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    // Replaces whatever alpha the colour keys carried.
    c.a = alpha;
    return c;
}

}  // namespace engine
