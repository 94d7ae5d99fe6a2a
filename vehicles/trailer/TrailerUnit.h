#pragma once
#include "engine/core/Ref.h"
#include "vehicles/unit/VehicleUnit.h"

namespace engine {
class GameObject;
}
class TrailerCoupler;

// The vehicle unit of a trailer. It knows its coupling point and its support leg, brakes with the
// brake pedal of the vehicle at the head of its combination, holds itself with its parking brake
// while it stands uncoupled, and copies the head's lamp and lift states so that its lamps follow.
class TrailerUnit : public engine::Cloneable<TrailerUnit, VehicleUnit> {
public:
    // The coupling point: the kingpin or the drawbar eye.
    engine::Ref<engine::GameObject> anchor;
    // The support leg, shown while uncoupled; optional.
    engine::Ref<engine::GameObject> support;
    // The coupler holding it.
    engine::Ref<TrailerCoupler> connected;

    TrailerUnit() = default;
    // A copy starts uncoupled.
    TrailerUnit(const TrailerUnit& other);
    const char* typeName() const override { return "TrailerUnit"; }

    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;

    VehicleUnit* towingUnit() const override;
    engine::Transform* trailerAnchor() const override;
    bool isTrailer() const override { return true; }

    void hideSupport();
    void showSupport();
};
