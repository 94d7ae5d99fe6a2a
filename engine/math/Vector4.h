/*
 * Four-component float arithmetic in which equality is approximate, interpolation is clamped and a
 * bare Vector3 gets w = 0.
 */
#pragma once
#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr explicit Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    // No range check: an index other than 0, 1 or 2, negatives included, selects w.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr Vector3 xyz() const { return {x, y, z}; }

    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    // Compares squared distance, so vectors closer than about 1e-5 are equal. A gap of 0.000005 in
    // x gives 2.5e-11 and passes, while 0.00002 gives 4e-10 and fails. Such equality is not
    // transitive, so don't use it for hash keys.
    bool operator==(Vector4 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    static constexpr float dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // t is clamped to 0..1 first, so there is no extrapolation.
    static Vector4 lerp(Vector4 a, Vector4 b, float t) { t = Mathf::clamp01(t); return a + (b - a) * t; }
};

}  // namespace engine
