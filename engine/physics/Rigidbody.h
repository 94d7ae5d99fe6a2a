#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;
class WheelBase;

// A simulated body. It gathers the colliders on its object and below it (down to the next body) into
// one compound shape, moves its transform after every physics step and follows its transform when
// game code moves it. Masses in kilograms. Settings may be changed at any time.
class Rigidbody : public Cloneable<Rigidbody> {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;
    const char* typeName() const override { return "Rigidbody"; }

    float mass() const { return mass_; }
    void setMass(float kg);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setIsKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t c);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
    // Largest angular speed in radians per second (0 keeps the body from turning at all).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radPerSecond);
    // Whether the body collides at all (queries still see its colliders).
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool on);

    // Centre of mass in the object's local space; automatic (from the colliders) until set.
    Vector3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vector3 local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments of inertia (kg m^2).
    Vector3 inertiaTensor() const;

    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vector3 w);
    // The body's pose in the simulation (the transform may show an interpolated one).
    Vector3 position() const;
    Quaternion rotation() const;
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    // Moves the body to the pose during the next step; kinematic bodies carry what they push.
    void movePosition(Vector3 p);
    void moveRotation(Quaternion q);

    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);
    Vector3 getPointVelocity(Vector3 worldPoint) const;
    Vector3 getRelativePointVelocity(Vector3 localPoint) const;

    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // Sweeps the body's solid colliders along `direction`; its own colliders are never hit.
    bool sweepTest(Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<RaycastHit> sweepTestAll(Vector3 direction, float maxDistance = Mathf::Infinity,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onTransformParentChanged() override;

private:
    friend class PhysicsWorld;
    friend class Joint;
    friend struct PhysicsAccess;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool detectCollisions_ = true;
    uint32_t constraints_ = FreezeNone;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    float maxAngularVelocity_ = 7.0f;
    Vector3 centerOfMass_;
    bool customCenterOfMass_ = false;
    Vector3 pendingVelocity_, pendingAngularVelocity_;

    // Engine state, never copied.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> children_;    // compound members, by child index
    std::vector<Collider*> satellites_;  // triggers and concave meshes following the body
    Quaternion principal_;               // inertia axes relative to the object
    Vector3 builtCenter_;                // centre of mass the Bullet body was built with
    Vector3 inertia_{1, 1, 1};
    uint32_t childLayers_ = 0;
    uint64_t serial_ = 0;
    uint64_t seenVersion_ = 0;
    uint64_t massVersion_ = 0;            // grows when the centre of mass frame changes (joints follow)
    Vector3 lastPos_;                     // the transform pose last written or read
    Quaternion lastRot_;
    Vector3 prevPos_, currPos_;           // simulated poses of the last two steps (interpolation)
    Quaternion prevRot_, currRot_;
    bool hasMovePos_ = false, hasMoveRot_ = false;
    Vector3 movePos_;
    Quaternion moveRot_;
    bool compoundDirty_ = true;
    bool inWorld_ = false;
    std::vector<WheelBase*> wheels_;      // wheels driving this body, by registration
};

}  // namespace engine
