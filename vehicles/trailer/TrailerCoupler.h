#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ConfigurableJoint.h"
#include "vehicles/unit/UnitCoupler.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine
class CouplingAnchor;
class TrailerUnit;

// Sits on a unit that can tow (a tractor, a truck, a trailer that tows another). It holds the
// coupled trailer, couples a free trailer on its own when the trailer's coupling point comes within
// `coupleDistance` of its anchor, and builds the joint that lets the trailer swing.
class TrailerCoupler : public engine::Cloneable<TrailerCoupler>, public UnitCoupler {
public:
    // Limits of the trailer joint in degrees: about the right axis (both ways) and the forward axis.
    float trailerAngleLimit = 120.0f;
    float trailerRotationLimit = 22.0f;
    engine::Ref<TrailerUnit> connected;
    // The enabled anchors below it, in the order they were enabled.
    std::vector<engine::Ref<CouplingAnchor>> anchors;
    // The trailer last coupled or uncoupled here: not coupled again until it has been away.
    engine::Ref<TrailerUnit> lastCoupled;

    static inline float coupleDistance = 1.0f;

    TrailerCoupler() = default;
    // A copy starts free; its anchors register with it when enabled.
    TrailerCoupler(const TrailerCoupler& other);
    const char* typeName() const override { return "TrailerCoupler"; }

    void update() override;
    void onDestroy() override;

    CouplingAnchor* getCouplingAnchor() const;
    void connectTrailer(TrailerUnit* trailer);
    void disconnectTrailer() override;

    // --- what the units ask of a coupler -------------------------------------------------------------
    VehicleUnit* coupledTrailer() const override;
    engine::Transform* couplingAnchor() const override;
    // Couples when the unit is a trailer; false (nothing done) otherwise.
    bool connectTrailer(VehicleUnit* trailer) override;

    // The joint holding the trailer now (null until the frame after coupling).
    engine::ConfigurableJoint* joint() const { return joint_.get(); }

    // The trailer joint: on `towing`'s object, to `trailer`, at `localAnchor` (towing object's space).
    static engine::ConfigurableJoint* addTrailerJoint(engine::GameObject* towing, engine::Rigidbody* trailer,
                                                      engine::Vector3 localAnchor, float angleLimit,
                                                      float rotationLimit);

    void addAnchor(CouplingAnchor* a);
    void removeAnchor(CouplingAnchor* a);

private:
    engine::Coroutine jointSetupRoutine(engine::Ref<TrailerUnit> trailer);
    void removeJoint();

    engine::Ref<engine::ConfigurableJoint> joint_;
    engine::CoroutineHandle setup_;
    // Where coupling put the trailer, in this unit's space: the joint is made a frame later, and a
    // slow frame's physics steps would otherwise let the unjoined trailer drop its nose meanwhile.
    engine::Vector3 coupledPosition_;
    engine::Quaternion coupledRotation_;
};
