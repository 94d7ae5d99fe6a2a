#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/TyreModel.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;

// What the two ray-cast wheel kinds share: the body they drive (the first enabled Rigidbody among
// their parents), the ground contact, the spin and the tyre core. The world runs every wheel of a body
// together each step: each wheel casts its ray and sets its suspension, then the tyres of all the
// body's wheels are solved together in sub-steps, and the sum is applied to the body.
class WheelBase : public Behaviour {
public:
    WheelBase() = default;
    WheelBase(const WheelBase& other);
    ~WheelBase() override;

    Rigidbody* attachedRigidbody() const { return body_; }
    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& hit) const;
    // Wheel speed in revolutions per minute, negative while rolling backwards.
    float rpm() const;
    // The body's mass share this wheel carries at rest (N = sprungMass x gravity).
    float sprungMass() const { return sprungMass_; }
    // Sub-steps of the tyre solve: stepsBelow below speedThreshold (m/s), stepsAbove above it.
    // Applies to the whole body the wheel drives (the largest request of its wheels wins).
    void configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
    // The sub-steps the body's tyres took in the last step: what the stiffest of them needed, within
    // the count configured above (0 before the first step or while the body sleeps).
    int lastSubsteps() const { return lastSubsteps_; }

    void onEnable() override;
    void onDisable() override;
    void onTransformParentChanged() override;

protected:
    struct Contact {
        bool active = false;     // on the ground and able to take forces
        Vector3 point, normal, forward, side, applyAt;
        float load = 0.0f;
        Vector3 suspensionDir;       // the wheel's up axis: the suspension pushes along it
        float suspensionForce = 0.0f;
        TyreModel::Input tyre;
        Rigidbody* groundBody = nullptr;
    };
    // Ground scan and suspension for this step: fills `c`, applies nothing. Returns false when the
    // wheel is disabled (no mass or radius) and must not spin.
    virtual bool prepare(float dt, Contact& c) = 0;
    // After the solve: the spin angle (and, in subclasses, visuals).
    virtual void finish(float dt);
    // Where the search for the driven body starts (the wheel's own object).
    virtual GameObject* bodySearchStart() const { return gameObject(); }
    void bodyChanged();
    // Motor, brake and steer now; a sleeping body wakes when the wheel is driven or they change.
    virtual void inputs(float& motor, float& brake, float& steer) const = 0;
    bool wantsWake();
    // Spin of the tyre (rad/s) and its accumulated angle (degrees) for the visual.
    float omega_ = 0.0f;
    float spinAngle_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_;
    // The collider of the last ground hit, held weakly: it may be destroyed (streamed out, a parking
    // area cleared) between the step that hit it and a reader of the hit.
    Ref<Collider> hitCollider_;
    float sprungMass_ = 0.0f;
    float suspensionForce_ = 0.0f;

    // Fills the contact and the ground hit from a ray hit under the wheel.
    void touchGround(Contact& c, const RaycastHit& ground, Vector3 forward, Vector3 fallbackForward, Vector3 up,
                     Vector3 applyAt, float force);
    bool castGround(Vector3 origin, Vector3 direction, float length, int32_t layerMask, RaycastHit& hit) const;
    PhysicsWorld* world() const { return world_; }

private:
    friend class PhysicsWorld;
    Rigidbody* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    uint64_t serial_ = 0;
    float substepThreshold_ = 5.0f;
    int stepsBelow_ = 8;
    int stepsAbove_ = 4;
    int lastSubsteps_ = 0;
    float lastInputs_[3] = {0, 0, 0};
};

}  // namespace engine
