/*
 * Declares a sphere collider whose setters update the stored geometry and whose protected
 * overrides take the scale as an argument, so the stored centre and radius stay unscaled.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    const char* typeName() const override { return "SphereCollider"; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
    // The centre scales per axis, sign included, unlike the radius, which uses one factor.
    Vector3 localCenter(Vector3 scale) const override { return Vector3::scale(center_, scale); }
    float volume(Vector3 scale) const override;
    Vector3 closestPointLocal(Vector3 localPoint, Vector3 scale) const override;

private:
    float scaledRadius(Vector3 scale) const;
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine
