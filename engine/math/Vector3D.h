/*
 * Does map arithmetic in double and narrows to float only through toVector3(), while the explicit
 * Vector3 constructor widens without loss.
 */
#pragma once
#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

// A double-precision map position. Scene positions are floats relative to the floating origin.
struct Vector3D {
    double x = 0.0, y = 0.0, z = 0.0;

    constexpr Vector3D() = default;
    constexpr Vector3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vector3D(Vector3 v) : x(v.x), y(v.y), z(v.z) {}

    // Rounds each component to float spacing, which is 1/128 between 65536 and 131072, so subtract
    // the origin while still in double. An x of 100000.001 alone becomes 100000.0, but after
    // subtracting 100000 it comes out as about 0.001.
    constexpr Vector3 toVector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    constexpr Vector3D operator+(Vector3D o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3D operator-(Vector3D o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3D operator-() const { return {-x, -y, -z}; }
    constexpr Vector3D operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3D operator/(double s) const { return {x / s, y / s, z / s}; }
    Vector3D& operator+=(Vector3D o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3D& operator-=(Vector3D o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vector3D&) const = default;

    constexpr double sqrMagnitude() const { return x * x + y * y + z * z; }
    double magnitude() const { return std::sqrt(sqrMagnitude()); }
    static double distance(Vector3D a, Vector3D b) { return (a - b).magnitude(); }
    static Vector3D lerp(Vector3D a, Vector3D b, double t) {
        // Clamped so the result stays between a and b: t = 1.5 gives b, not a point beyond it.
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        return a + (b - a) * t;
    }
};

}  // namespace engine
