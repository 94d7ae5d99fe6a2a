#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the joints: ties the Rigidbody on its object to `connectedBody` (or to the world when there
// is none) at `anchor` (local to this object). The constraint is built when the joint is enabled and
// rebuilt when a setting or a body's centre of mass changes; destroying the component removes it.
class Joint : public Behaviour {
public:
    Joint();
    Joint(const Joint& other);
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void setAnchor(Vector3 a);
    // In the connected body's local space (world space without one). Computed from `anchor` when
    // the joint is built while autoConfigureConnectedAnchor is set.
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vector3 a);
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void setAutoConfigureConnectedAnchor(bool on);
    // The joint's primary axis (local); the second axis completes its frame.
    Vector3 axis() const { return axis_; }
    void setAxis(Vector3 a);
    Vector3 secondaryAxis() const { return secondaryAxis_; }
    void setSecondaryAxis(Vector3 a);
    // Whether the two bodies collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // Force (N) or torque (N m) beyond which the joint breaks and its component is destroyed.
    float breakForce() const { return breakForce_; }
    void setBreakForce(float f);
    float breakTorque() const { return breakTorque_; }
    void setBreakTorque(float t);
    bool isBroken() const { return broken_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // The Bullet constraint between the body frames (frames already relative to the centres of mass).
    virtual std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody* b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) = 0;
    // Whether the constraint's primary axis is the frame's Z axis (Bullet's hinge) rather than X.
    virtual bool axisIsZ() const { return false; }
    void settingsChanged();
    btTypedConstraint* constraint() const { return constraint_.get(); }

private:
    friend class PhysicsWorld;
    void build(PhysicsWorld& world, Rigidbody* a, Rigidbody* b);
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;
    Vector3 axis_{1, 0, 0};
    Vector3 secondaryAxis_{0, 1, 0};
    bool enableCollision_ = false;
    float breakForce_ = Mathf::Infinity;
    float breakTorque_ = Mathf::Infinity;

    // Engine state, never copied.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    Rigidbody* builtA_ = nullptr;
    Rigidbody* builtB_ = nullptr;
    uint64_t massVersionA_ = 0, massVersionB_ = 0;
    bool dirty_ = true;
    bool broken_ = false;
    bool warned_ = false;
};

}  // namespace engine
