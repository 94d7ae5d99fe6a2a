#pragma once
#include <vector>

#include "core/runtime/SlicedUpdateClient.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Light;
}  // namespace engine

// A switchable light group: the light on the same object and the objects of `os` (glow, light pool)
// go on and off together. It starts dark, so every group begins consistent.
class NightLightSwitch : public engine::Cloneable<NightLightSwitch> {
public:
    std::vector<engine::Ref<engine::GameObject>> os;

    const char* typeName() const override { return "NightLightSwitch"; }

    // Repeated calls with the same value do nothing.
    void setOn(bool on);
    bool isOn() const { return on_; }

    void start() override;

private:
    void apply();
    engine::Ref<engine::Light> light_;
    bool on_ = false;
    bool started_ = false;
};

// A lamp that switches its group on at dusk: on while the combined sun and moon level is below its
// own threshold, drawn around `tolerance` so that the lamps of a street do not all switch at once.
class AutoNightLight : public engine::Cloneable<AutoNightLight, SlicedUpdateClient> {
public:
    // By default the switch on the same object.
    engine::Ref<NightLightSwitch> light;
    float tolerance = 0.25f;
    float toleranceVar = 0.1f;

    const char* typeName() const override { return "AutoNightLight"; }
    float threshold() const { return threshold_; }

    void start() override;
    void slicedUpdate() override;

private:
    float threshold_ = 0.25f;
};
