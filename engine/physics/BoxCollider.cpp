/*
 * Turns a centre and full edge lengths into a Bullet box, a volume and a closest point, each
 * computed for the scale passed in. The setters return early on an exactly equal value, so
 * geometryChanged() runs only for real changes.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/physics/BulletUtil.h"

namespace engine {

namespace {
Vector3 absVec(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

void BoxCollider::setCenter(Vector3 c) {
    if (c.equalsExactly(center_)) return;
    center_ = c;
    geometryChanged();
}

void BoxCollider::setSize(Vector3 s) {
    s = absVec(s);
    if (s.equalsExactly(size_)) return;
    size_ = s;
    geometryChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vector3 scale) const {
    Vector3 half = Vector3::scale(size_, scale) * 0.5f;
    // Bullet takes half extents; the floor keeps a zero-sized axis from giving a flat box.
    half = Vector3::max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps the margin inside the box; keep it small enough for thin boxes.
    float m = std::min({0.04f, half.x * 0.5f, half.y * 0.5f, half.z * 0.5f});
    // Half extents of 0.5 keep the 0.04 margin; a half height of 0.02 lowers it to 0.01.
    box->setMargin(std::max(m, 1e-4f));
    return box;
}

float BoxCollider::volume(Vector3 scale) const {
    Vector3 s = Vector3::scale(size_, scale);
    return s.x * s.y * s.z;
}

Vector3 BoxCollider::closestPointLocal(Vector3 p, Vector3 scale) const {
    Vector3 c = localCenter(scale);
    Vector3 half = Vector3::scale(size_, scale) * 0.5f;
    // Needs a non-negative scale, or the two corners would swap; Collider::closestPoint passes
    // absolute values.
    return Vector3::max(c - half, Vector3::min(c + half, p));
}

}  // namespace engine
