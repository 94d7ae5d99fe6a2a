#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
class AiAnchorMarker;

// Joins a trailer for good to an AI traffic vehicle: when the vehicle starts it makes the trailer
// from its template, lines the coupling point of the trailer's marker up with `anchor` in the
// vehicle's heading and adds the trailer joint, and the trailer's `aiObject` joins the vehicle's
// traffic obstacle volume. The trailer goes into the traffic pool with the vehicle and when the
// component goes.
class FixedTrailerJoint : public engine::Cloneable<FixedTrailerJoint> {
public:
    engine::Ref<engine::GameObject> trailer;
    // The coupling point on the vehicle.
    engine::Ref<engine::GameObject> anchor;
    float trailerAngleLimit = 120.0f;
    float trailerRotationLimit = 22.0f;
    engine::Ref<engine::GameObject> spawnedTrailer;

    FixedTrailerJoint() = default;
    // A copy makes its own trailer.
    FixedTrailerJoint(const FixedTrailerJoint& other);
    const char* typeName() const override { return "FixedTrailerJoint"; }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Turns and moves the spawned trailer onto `anchor` and joins it; false when something is missing.
    bool connectTrailer(AiAnchorMarker& marker);
    // Lets traffic keep clear of the trailer too.
    void joinObstacleVolume(AiAnchorMarker& marker);
};
