/*
 * Describes a capsule by its unscaled settings and lets the private scaled() work out the sizes
 * that the geometry overrides need.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (direction 0 = X, 1 = Y, 2 = Z); height includes both caps.
class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);
    const char* typeName() const override { return "CapsuleCollider"; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
    Vector3 localCenter(Vector3 scale) const override { return Vector3::scale(center_, scale); }
    float volume(Vector3 scale) const override;
    Vector3 closestPointLocal(Vector3 localPoint, Vector3 scale) const override;

private:
    // Outputs the final radius and half the distance between cap centres, with scale signs
    // ignored.
    void scaled(Vector3 scale, float& radius, float& halfSegment) const;
    Vector3 center_;
    float radius_ = 0.5f;
    // End to end: with the default radius 0.5, the straight part is 2 - 2 * 0.5 = 1.
    float height_ = 2.0f;
    // Also the component index used on scale and axis vectors, so it must stay 0, 1 or 2.
    int direction_ = 1;
};

}  // namespace engine
