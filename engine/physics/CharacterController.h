#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A kinematic capsule moved only by move(): swept with collide-and-slide, climbing steps up to
// stepOffset and walking slopes up to slopeLimit. Moves its object's transform; bodies it walks into
// are pushed by the solver as by any kinematic object.
class CharacterController : public Cloneable<CharacterController, Collider> {
public:
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    float skinWidth = 0.02f;
    float minMoveDistance = 0.0f;

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);

    // Moves by `motion` (metres) this call; returns the collision flags.
    uint32_t move(Vector3 motion);
    bool isGrounded() const { return grounded_; }
    Vector3 velocity() const { return velocity_; }
    uint32_t collisionFlags() const { return flags_; }
    const char* typeName() const override { return "CharacterController"; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
    Vector3 localCenter(Vector3 scale) const override { return Vector3::scale(center_, scale); }
    bool isKinematicShape() const override { return true; }

private:
    // Sweeps the capsule from `from` by `delta`, sliding along what it meets; returns the end.
    Vector3 slide(Vector3 from, Vector3 delta, int iterations, bool vertical, uint32_t& flags);
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vector3 center_;
    bool grounded_ = false;
    Vector3 velocity_;
    uint32_t flags_ = CollidedNone;
};

}  // namespace engine
