#pragma once
#include "engine/core/Behaviour.h"

class SimpleVehicleController;

// The gearbox the player works by hand: a gear (-1 reverse, 0 neutral, 1 and up forward) and the
// share of drive torque the clutch withholds (0..1).
class GearShifter : public engine::Cloneable<GearShifter> {
public:
    int gear = 0;
    float clutch = 0.0f;

    const char* typeName() const override { return "GearShifter"; }
    virtual void toggleReverse() {}
    virtual void driveStep(float /*thrust*/, float /*brake*/) {}
    // Clamped to -1 .. the drive model's gear count - 1.
    virtual void setGear(int g);
    void shiftGear(int delta) { setGear(gear + delta); }
    int currentGear() const { return gear; }
    float clutchValue() const { return clutch; }

protected:
    SimpleVehicleController* controller() const;
    int gearCount() const;
};
