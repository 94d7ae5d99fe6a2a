/*
 * Tests a ray against a box by narrowing the ray's interval axis by axis, and re-fits an
 * axis-aligned box around a transformed one.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <limits>

#include "engine/math/Ray.h"

namespace engine {

bool Bounds::intersectRay(const Ray& ray, float& distance) const {
    // Starting at 0 rejects boxes behind the origin and reports 0 from inside.
    float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
    Vector3 mn = min(), mx = max();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // A ray parallel to these faces can't be divided by d; it hits only if its origin lies
        // between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = Mathf::max(tmin, t1);
        tmax = Mathf::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

Bounds Bounds::transformed(const Matrix4x4& m) const {
    Vector3 c = m.multiplyPoint3x4(center);
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * extents.x + std::fabs(m(row, 1)) * extents.y + std::fabs(m(row, 2)) * extents.z;
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

}  // namespace engine
