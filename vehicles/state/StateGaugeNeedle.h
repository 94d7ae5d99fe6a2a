#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "vehicles/state/StateFlagSwitch.h"

// A dashboard needle: turns about `up` (its local axes) from `rotationMin` at `min` to
// `rotationMax` at `max` of the float `state`, clamped, easing a tenth of the way each physics step.
class StateGaugeNeedle : public engine::Cloneable<StateGaugeNeedle, StateFlagSwitch> {
public:
    float min = 0.0f;
    float max = 1.0f;
    float rotationMin = 0.0f;
    float rotationMax = 270.0f;
    engine::Vector3 up = engine::Vector3::up();

    float smoothed = 0.0f;

    StateGaugeNeedle() = default;
    StateGaugeNeedle(const StateGaugeNeedle& other)
        : Cloneable<StateGaugeNeedle, StateFlagSwitch>(other), min(other.min), max(other.max),
          rotationMin(other.rotationMin), rotationMax(other.rotationMax), up(other.up) {}
    const char* typeName() const override { return "StateGaugeNeedle"; }

    void start() override;
    void fixedUpdate() override;
    void update() override;
    // The needle's angle for a value (degrees from its rest).
    float angleFor(float value) const;

private:
    engine::Quaternion rest_;
};
