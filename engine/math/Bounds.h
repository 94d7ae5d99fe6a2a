/*
 * Represents an axis-aligned box by its centre and half-size, and derives the corners from them on
 * demand. Growing and the overlap, containment and distance tests work on those corners, and
 * setMinMax turns corners back into centre and half-size.
 */
#pragma once
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Ray;

// Axis-aligned box as centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Takes the full size, whereas extents holds half of it.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    void setSize(Vector3 s) { extents = s * 0.5f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    // The centre is derived from the new extents, so they must be set first: 2 and 6 give extents
    // 2, then centre 4.
    void setMinMax(Vector3 mn, Vector3 mx) { extents = (mx - mn) * 0.5f; center = mn + extents; }
    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }

    void encapsulate(Vector3 p) { setMinMax(Vector3::min(min(), p), Vector3::max(max(), p)); }
    void encapsulate(const Bounds& b) { encapsulate(b.min()); encapsulate(b.max()); }
    // The amount is the total growth per axis, half of it on either side.
    void expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    void expand(Vector3 amount) { extents += amount * 0.5f; }
    bool contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    // Boxes that merely touch count as intersecting.
    bool intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    Vector3 closestPoint(Vector3 p) const { return Vector3::max(min(), Vector3::min(max(), p)); }
    // Zero for a point inside, since closestPoint then returns the point itself.
    float sqrDistance(Vector3 p) const { return (closestPoint(p) - p).sqrMagnitude(); }
    // Distance along the ray to the box (0 when it starts inside), or false on a miss.
    bool intersectRay(const Ray& ray, float& distance) const;
    bool intersectRay(const Ray& ray) const {
        float d;
        return intersectRay(ray, d);
    }
    // World box around this local box transformed by m.
    Bounds transformed(const Matrix4x4& m) const;
};

}  // namespace engine
