/*
 * Provides the three-component float value type that the rotation, ray and plane code builds on.
 * Small operations are inline here, while the longer ones are defined in Vector3.cpp, where they
 * can use Quaternion without this header including it. Functions that interpolate or move return
 * new values; smoothDamp and orthoNormalize also write through reference parameters. Angles are in
 * degrees except for the limit given to rotateTowards.
 */
#pragma once
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// Left-handed, Y up, Z forward.
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // Explicit, so a 2-D value does not silently turn into a 3-D one; the conversion back drops z
    // and is explicit as well.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    // No range check: an index other than 0 or 1 selects z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr explicit operator Vector2() const { return {x, y}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Approximate equality (squared distance below 1e-10), as game code compares positions.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
    // Exact component equality, for keys and change tests.
    bool equalsExactly(Vector3 o) const { return x == o.x && y == o.y && z == o.z; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // Below this length the direction is mostly noise, so the result is exactly zero. Code
        // such as Quaternion::angleAxis relies on that to detect a missing axis.
        return m > 1e-5f ? *this / m : zero();
    }
    void normalize() { *this = normalized(); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the operands flips the sign. Right x up gives forward: (1,0,0) x (0,1,0) = (0,0,1).
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static float magnitudeOf(Vector3 v) { return v.magnitude(); }
    // Clamps t to 0..1, so the result stays on the segment; lerpUnclamped continues past either
    // end.
    static Vector3 lerp(Vector3 a, Vector3 b, float t) { t = Mathf::clamp01(t); return a + (b - a) * t; }
    static Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Works per component, so the result may equal neither input: (1,5,0) and (3,2,0) give
    // (1,2,0). Together with max this yields the corners of a bounding box.
    static Vector3 min(Vector3 a, Vector3 b) {
        return {Mathf::min(a.x, b.x), Mathf::min(a.y, b.y), Mathf::min(a.z, b.z)};
    }
    static Vector3 max(Vector3 a, Vector3 b) {
        return {Mathf::max(a.x, b.x), Mathf::max(a.y, b.y), Mathf::max(a.z, b.z)};
    }
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistance) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // Snapping to target avoids overshoot and lets callers reach it exactly. The zero test
        // prevents 0 / 0 when maxDistance is negative.
        if (m <= maxDistance || m == 0.0f) return target;
        // From the origin towards (10,0,0) with maxDistance 3, this gives (3,0,0).
        return current + d / m * maxDistance;
    }
    static Vector3 clampMagnitude(Vector3 v, float maxLength) {
        float sq = v.sqrMagnitude();
        // The root is taken just for vectors that are too long. The default infinite maxSpeed of
        // smoothDamp passes through here as a limit that no finite vector exceeds.
        return sq > maxLength * maxLength ? v / std::sqrt(sq) * maxLength : v;
    }
    static Vector3 project(Vector3 v, Vector3 onNormal) {
        float sq = dot(onNormal, onNormal);
        if (sq < Mathf::Epsilon) return zero();
        // Dividing by the squared length means onNormal need not be unit length: (3,4,0) onto
        // (2,0,0) is 6 / 4 times (2,0,0), which is (3,0,0).
        return onNormal * (dot(v, onNormal) / sq);
    }
    static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal) { return v - project(v, planeNormal); }
    // The normal must be unit length, since nothing here divides by its size. (1,-1,0) off up has
    // dot -1 and becomes (1,1,0).
    static Vector3 reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * dot(normal, dir)); }
    // Unsigned angle in degrees, 0..180.
    static float angle(Vector3 from, Vector3 to) {
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // A zero-length input has no angle; 0 is returned instead of dividing by zero.
        if (d < 1e-15f) return 0.0f;
        // Rounding can leave the cosine slightly outside -1..1, where acos returns NaN.
        return std::acos(Mathf::clamp(dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle from `from` to `to`, positive when turning clockwise about `axis` seen from its tip
    // downwards in this left-handed frame (e.g. forward to right about up is +90).
    static float signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        float a = angle(from, to);
        // The axis supplies just the sign; the size is the full angle between the vectors, even
        // when they do not lie in the plane perpendicular to it.
        float s = Mathf::sign(dot(axis, cross(from, to)));
        return a * s;
    }
    // The caller keeps velocity between calls and passes the same variable each step, since it
    // carries the motion forward.
    static Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Mathf::Infinity);
    // Rotates the direction and blends the length linearly, with t clamped to 0..1.
    static Vector3 slerp(Vector3 a, Vector3 b, float t);
    // The turn limit is in radians, and the length changes by at most maxMagnitudeDelta
    // independently of it.
    static Vector3 rotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta);
    // Makes both arguments unit length and perpendicular, adjusting tangent to fit normal.
    static void orthoNormalize(Vector3& normal, Vector3& tangent);
};

// Lets the scalar stand on the left, which a member operator cannot do.
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace engine
