/*
 * Holds an unscaled box centre and size, and supplies the geometry hooks that Collider calls with
 * a scale; edits must go through the setters so that geometryChanged() is called.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    Vector3 size() const { return size_; }
    void setSize(Vector3 s);
    const char* typeName() const override { return "BoxCollider"; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
    Vector3 localCenter(Vector3 scale) const override { return Vector3::scale(center_, scale); }
    float volume(Vector3 scale) const override;
    Vector3 closestPointLocal(Vector3 localPoint, Vector3 scale) const override;

private:
    Vector3 center_;
    // Full edge lengths, kept non-negative by setSize().
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
