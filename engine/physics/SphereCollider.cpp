/*
 * Turns a centre and radius into a Bullet sphere, reporting geometry changes only when a value
 * really differs.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/physics/BulletUtil.h"

namespace engine {

void SphereCollider::setCenter(Vector3 c) {
    if (c.equalsExactly(center_)) return;
    center_ = c;
    geometryChanged();
}

void SphereCollider::setRadius(float r) {
    r = std::fabs(r);
    if (r == radius_) return;
    radius_ = r;
    geometryChanged();
}

float SphereCollider::scaledRadius(Vector3 s) const {
    // A sphere cannot stretch, so the largest absolute axis wins: radius 0.5 at scale (1, -3, 2)
    // gives 1.5.
    return radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vector3 scale) const {
    // The floor keeps a zero scale from producing a degenerate shape.
    return std::make_unique<btSphereShape>(std::max(scaledRadius(scale), 1e-4f));
}

float SphereCollider::volume(Vector3 scale) const {
    float r = scaledRadius(scale);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

Vector3 SphereCollider::closestPointLocal(Vector3 p, Vector3 scale) const {
    Vector3 c = localCenter(scale);
    Vector3 d = p - c;
    float r = scaledRadius(scale);
    // Also covers p at the centre, where no direction exists.
    if (d.sqrMagnitude() <= r * r) return p;
    return c + d.normalized() * r;
}

}  // namespace engine
