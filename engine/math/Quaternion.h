#pragma once
#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

// Rotation as (x, y, z, w). Euler angles are degrees applied Z, then X, then Y.
struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        Vector3 t = Vector3::cross(q, v) * 2.0f;
        return v + t * w + Vector3::cross(q, t);
    }
    Quaternion& operator*=(Quaternion b) { *this = *this * b; return *this; }
    // Equal when they describe (nearly) the same rotation.
    bool operator==(Quaternion o) const { return dot(*this, o) > 0.999999f; }
    bool equalsExactly(Quaternion o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    static constexpr float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quaternion normalized() const;
    void normalize() { *this = normalized(); }
    Quaternion inverse() const;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    static Quaternion inverse(Quaternion q) { return q.inverse(); }
    static Quaternion angleAxis(float degrees, Vector3 axis);
    void toAngleAxis(float& degrees, Vector3& axis) const;
    static Quaternion euler(float x, float y, float z);
    static Quaternion euler(Vector3 e) { return euler(e.x, e.y, e.z); }
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // Angle in degrees between two rotations, 0..180.
    static float angle(Quaternion a, Quaternion b);
};

}  // namespace engine
