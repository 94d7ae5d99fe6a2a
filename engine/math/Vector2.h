/*
 * Provides a two-component float value type with arithmetic, interpolation and angle helpers.
 * Operators return new values, while the compound forms and normalize() change the object in
 * place. Angles are in degrees, and vectors too short to have a direction give zero results
 * instead of NaN.
 */
#pragma once
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    // No range check: an index other than 0 selects y.
    float operator[](int i) const { return i == 0 ? x : y; }
    float& operator[](int i) { return i == 0 ? x : y; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Approximate equality, as game code compares positions.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // Shorter vectors become exactly zero, so callers can test the result for a missing
        // direction.
        return m > 1e-5f ? *this / m : zero();
    }
    void normalize() { *this = normalized(); }

    static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // Clamping t keeps the result between a and b; lerpUnclamped extrapolates, so t = 2 gives the
    // point as far beyond b as b is from a.
    static Vector2 lerp(Vector2 a, Vector2 b, float t) { t = Mathf::clamp01(t); return a + (b - a) * t; }
    static Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 min(Vector2 a, Vector2 b) { return {Mathf::min(a.x, b.x), Mathf::min(a.y, b.y)}; }
    static Vector2 max(Vector2 a, Vector2 b) { return {Mathf::max(a.x, b.x), Mathf::max(a.y, b.y)}; }
    static Vector2 moveTowards(Vector2 current, Vector2 target, float maxDistance) {
        Vector2 d = target - current;
        float m = d.magnitude();
        // Returning target itself makes arrival exact and prevents overshoot. The zero test
        // matters when maxDistance is negative, where the division below would otherwise be 0 / 0.
        if (m <= maxDistance || m == 0.0f) return target;
        return current + d / m * maxDistance;
    }
    static Vector2 clampMagnitude(Vector2 v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Comparing squares saves the root for vectors already short enough. An infinite maxLength
        // leaves finite vectors unchanged.
        return sq > maxLength * maxLength ? v / std::sqrt(sq) * maxLength : v;
    }
    // Unsigned angle in degrees.
    static float angle(Vector2 from, Vector2 to) {
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos would return
        // NaN.
        return std::acos(Mathf::clamp(dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static float signedAngle(Vector2 from, Vector2 to) {
        // The z component of the 3-D cross product, positive for a counter-clockwise turn with y
        // up: right to up gives +90.
        float s = Mathf::sign(from.x * to.y - from.y * to.x);
        return angle(from, to) * s;
    }
    // A quarter turn counter-clockwise with the length kept: (1, 0) becomes (0, 1).
    static Vector2 perpendicular(Vector2 v) { return {-v.y, v.x}; }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
