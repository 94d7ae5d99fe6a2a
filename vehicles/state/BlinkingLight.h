#pragma once
#include "vehicles/state/StateFlagSwitch.h"

namespace engine {
class Light;
}

// While its flag is on, blinks: lit for the first `interval` seconds of every 2 x `interval`,
// starting lit, written to the bool `lightState` of the store and to the lamp when there is one.
// Off, both are dark at once and the next blink starts lit.
class BlinkingLight : public engine::Cloneable<BlinkingLight, StateFlagSwitch> {
public:
    std::string lightState;
    engine::Ref<engine::Light> light;
    float interval = 1.0f;

    bool isOn = false;
    float blinkTime = 0.0f;

    BlinkingLight() = default;
    BlinkingLight(const BlinkingLight& other)
        : Cloneable<BlinkingLight, StateFlagSwitch>(other), lightState(other.lightState), light(other.light),
          interval(other.interval) {}
    const char* typeName() const override { return "BlinkingLight"; }

    void update() override;

private:
    void show(bool lit);
};
