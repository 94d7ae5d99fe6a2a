#include "vehicles/unit/AutomaticGearbox.h"

#include <cmath>

#include "engine/core/Time.h"
#include "vehicles/unit/SimpleVehicleController.h"

void AutomaticGearbox::setGear(int g) {
    timeSinceShift = 0.0f;
    clutch = 1.0f;
    GearShifter::setGear(g);
}

void AutomaticGearbox::toggleReverse() { setGear(gear < 0 ? 1 : -1); }

void AutomaticGearbox::driveStep(float thrust, float brake) {
    const float dt = engine::Time::fixedDeltaTime();
    SimpleVehicleController* c = controller();
    float rpm = c ? c->rpm : 0.0f;
    int count = gearCount();
    timeSinceShift += dt;
    if (!std::isfinite(lastRpm)) lastRpm = rpm;
    if (timeSinceShift > gearChangeDelay) {
        clutch = 0.0f;
        // The shift loops end on their own only while each pass moves x by a finite, positive jump;
        // they are held to one pass per gear so a bad speed or jump cannot hang the physics step.
        bool oneAtATime = !(jumpGearRPM > 0.0f) || !std::isfinite(jumpGearRPM);
        if (timeSinceShift > automaticWait && gear >= 1 && std::isfinite(rpm)) {
            if (rpm < gearChangeMinRPM && gear >= 2) {
                float x = dt * ((rpm - gearChangeMinRPM) + (rpm - lastRpm));
                for (int pass = 0; x <= 0.0f && gear > 0 && pass < count; ++pass) {
                    x += jumpGearRPM;
                    shiftGear(-1);
                    if (oneAtATime) break;
                }
            }
            if (rpm > gearChangeMaxRPM && gear < count - 1) {
                float x = dt * ((rpm - gearChangeMaxRPM) + (rpm - lastRpm));
                for (int pass = 0; x >= 0.0f && pass < count; ++pass) {
                    x -= jumpGearRPM;
                    shiftGear(+1);
                    if (oneAtATime) break;
                }
            }
        }
    }
    lastRpm = std::isfinite(rpm) ? rpm : lastRpm;
    if (gear == 0) setGear(1);
    GearShifter::driveStep(thrust, brake);
}
