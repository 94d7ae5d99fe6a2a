#pragma once
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// The tyre core both wheel kinds share: one sub-step of a tyre on the ground, from the contact
// point's velocity to the impulses the ground gives the body, with the wheel's spin integrated under
// motor and brake torque. Forces follow the friction curves of the slip; at low speed the tyre holds
// like static friction (up to the curves' peak), so a braked vehicle stands on a slope. Impulses are
// limited to what stops the contact within the sub-step, which keeps stiff tyres stable.
class TyreModel {
public:
    struct Input {
        float load = 0.0f;          // N, along the ground normal
        float radius = 0.5f;
        float inertia = 1.0f;       // kg m^2 of the wheel (> 0)
        float motorTorque = 0.0f;
        float brakeTorque = 0.0f;   // >= 0
        float dampingRate = 0.0f;   // N m per rad/s
        const WheelFrictionCurve* forward = nullptr;
        const WheelFrictionCurve* sideways = nullptr;
        float forwardGrip = 1.0f;   // scales the forward curve
        float sideGrip = 1.0f;
        float massForward = 1.0f;   // effective body mass at the contact along each direction
        float massSide = 1.0f;
    };
    struct Result {
        float forwardImpulse = 0.0f;
        float sideImpulse = 0.0f;
        float forwardSlip = 0.0f;
        float sideSlip = 0.0f;
    };

    // vForward, vSide: the contact point's velocity relative to the ground along the tyre's forward
    // and sideways directions. Updates omega (rad/s, positive rolling forward).
    static Result step(const Input& in, float vForward, float vSide, float h, float& omega);
    // A wheel off the ground: spin under motor, brake and damping only.
    static void spinFree(const Input& in, float h, float& omega);
    // Below this speed the tyre holds like static friction.
    static constexpr float stickSpeed = 0.5f;

    // How many sub-steps of `dt` this tyre needs now (vForward, vSide and omega as for `step`). On the
    // slip curves the wheel's spin and the contact follow a stiff mode (load x the curve's slope x
    // (R^2 / I + 1 / effective mass) / slip speed); an explicit sub-step follows it faithfully while it
    // moves that mode by no more than its own size, so the count is that rate x dt. A tyre nearly at
    // rest holds by its stop-limited impulse, which is implicit and needs no fine cut: it gets
    // `groundedSubsteps`, the passes over the body's wheels that let them share the load. A wheel
    // without load needs one.
    static int substepsNeeded(const Input& in, float vForward, float vSide, float omega, float dt);
    static constexpr int groundedSubsteps = 2;
};

}  // namespace engine
