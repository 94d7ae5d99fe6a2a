#pragma once
#include "vehicles/unit/GearShifter.h"

// A gearbox that shifts by itself on engine speed, a few gears at once when the speed runs well past
// a threshold. Every change withholds the drive for gearChangeDelay seconds; it never rests in neutral.
class AutomaticGearbox : public engine::Cloneable<AutomaticGearbox, GearShifter> {
public:
    float gearChangeDelay = 1.0f;
    float gearChangeMinRPM = 1000.0f;
    float gearChangeMaxRPM = 1500.0f;
    float automaticWait = 1.0f;
    // How far the projected engine speed must lie beyond a threshold for each further gear.
    float jumpGearRPM = 10.0f;
    float timeSinceShift = 0.0f;
    float lastRpm = 0.0f;

    const char* typeName() const override { return "AutomaticGearbox"; }
    void setGear(int g) override;
    void toggleReverse() override;
    void driveStep(float thrust, float brake) override;
};
