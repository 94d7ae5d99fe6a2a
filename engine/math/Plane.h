#pragma once
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// Points p with dot(normal, p) + distance = 0.
struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.normalized()), distance(-Vector3::dot(normal, inPoint)) {}
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    Plane(Vector3 a, Vector3 b, Vector3 c) : Plane(Vector3::cross(b - a, c - a), a) {}

    float getDistanceToPoint(Vector3 p) const { return Vector3::dot(normal, p) + distance; }
    bool getSide(Vector3 p) const { return getDistanceToPoint(p) > 0.0f; }
    Vector3 closestPointOnPlane(Vector3 p) const { return p - normal * getDistanceToPoint(p); }
    Plane flipped() const { return Plane(-normal, -distance); }
    // Distance along the ray to the plane; false when parallel or behind (enter is then 0 or negative).
    bool raycast(const Ray& ray, float& enter) const {
        float vdot = Vector3::dot(ray.direction, normal);
        float ndot = -Vector3::dot(ray.origin, normal) - distance;
        if (Mathf::approximately(vdot, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0.0f;
    }
};

}  // namespace engine
