/*
 * Reduces a scaled capsule to a radius and half the length of its core segment, then derives the
 * Bullet shape, volume and closest point from those two numbers. All three go through scaled(), so
 * they agree on size.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/physics/BulletUtil.h"

namespace engine {

void CapsuleCollider::setCenter(Vector3 c) {
    if (c.equalsExactly(center_)) return;
    center_ = c;
    geometryChanged();
}

void CapsuleCollider::setRadius(float r) {
    r = std::fabs(r);
    if (r == radius_) return;
    radius_ = r;
    geometryChanged();
}

void CapsuleCollider::setHeight(float h) {
    h = std::fabs(h);
    if (h == height_) return;
    height_ = h;
    geometryChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // direction_ indexes vector components later, so it must stay within 0..2.
    axis = Mathf::clamp(axis, 0, 2);
    if (axis == direction_) return;
    direction_ = axis;
    geometryChanged();
}

// The radius follows the larger scale across the axis and the height follows the scale along it.
// With radius 0.5, height 2, direction Y and scale (1, 2, 3), radius becomes 1.5 and halfSegment 2
// - 1.5 = 0.5. A height shorter than both caps gives 0, a sphere.
void CapsuleCollider::scaled(Vector3 s, float& radius, float& halfSegment) const {
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    float along = s[direction_];
    float across = direction_ == 0 ? std::max(s.y, s.z) : (direction_ == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    radius = std::max(radius_ * across, 1e-4f);
    halfSegment = std::max(0.0f, height_ * along * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vector3 scale) const {
    float r, hs;
    scaled(scale, r, hs);
    // Bullet's capsule height is the distance between cap centres, without the caps.
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, hs * 2.0f);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, hs * 2.0f);
    return std::make_unique<btCapsuleShape>(r, hs * 2.0f);
}

float CapsuleCollider::volume(Vector3 scale) const {
    float r, hs;
    scaled(scale, r, hs);
    return Mathf::PI * r * r * (2.0f * hs + 4.0f / 3.0f * r);
}

Vector3 CapsuleCollider::closestPointLocal(Vector3 p, Vector3 scale) const {
    float r, hs;
    scaled(scale, r, hs);
    Vector3 c = localCenter(scale);
    Vector3 axis;
    axis[direction_] = 1.0f;
    // Nearest point on the core segment, as a signed distance from the centre.
    float t = Mathf::clamp(Vector3::dot(p - c, axis), -hs, hs);
    Vector3 onSegment = c + axis * t;
    Vector3 d = p - onSegment;
    // Inside points are returned unchanged, which also keeps a zero-length d away from
    // normalized().
    if (d.sqrMagnitude() <= r * r) return p;
    return onSegment + d.normalized() * r;
}

}  // namespace engine
