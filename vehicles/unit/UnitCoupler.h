#pragma once

namespace engine {
class Transform;
}
class VehicleUnit;

// What a unit asks of the trailer coupler on its object: the trailer it holds and the point it holds
// it by. The combination chain, the teleport and the stored coupling go through here.
class UnitCoupler {
public:
    virtual ~UnitCoupler() = default;
    // The trailer held now, or null.
    virtual VehicleUnit* coupledTrailer() const = 0;
    // The coupling point (on the coupler's object or below it).
    virtual engine::Transform* couplingAnchor() const = 0;
    virtual bool connectTrailer(VehicleUnit* trailer) = 0;
    virtual void disconnectTrailer() = 0;
};
