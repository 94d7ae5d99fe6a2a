#pragma once
#include <array>
#include <vector>

#include "editor/EditorObjectOption.h"
#include "engine/core/Behaviour.h"

class TrafficLight;

// A light's turn in its group and its green time.
class TrafficLightPhase : public engine::Cloneable<TrafficLightPhase> {
public:
    int order = 0;
    float green = 0.0f;
    const char* typeName() const override { return "TrafficLightPhase"; }
    // Gives the light on the same object its durations and start offset.
    void setTimings(float yellow, float red, float offset);
};

// The lights below a placed object, taking turns: those of order 0 first, then order 1 and so on,
// each turn lasting green plus the group's yellow.
class TrafficLightGroup : public engine::Cloneable<TrafficLightGroup, EditorObjectOption> {
public:
    static constexpr int maxLights = 8;
    float yellow = 3.0f;
    std::array<float, maxLights> greens{};
    std::array<int, maxLights> orders{};

    const char* typeName() const override { return "TrafficLightGroup"; }
    OptionIcon defaultIcon() const override { return OptionIcon::Semaphore; }
    void load(const OptionProperties& data) override;
    void save(OptionProperties& data) override;
    void apply() override { applyTimings(); }
    void stripForPlay() override;

    void applyTimings();
    // The group's lights that are switched on below it (also while the object itself is off), in
    // hierarchy order, at most eight.
    std::vector<TrafficLightPhase*> lights() const;

    struct Timing {
        float red = 0.0f;
        float offset = 0.0f;
    };
    // Red time and start offset per light from the greens and orders: every light's cycle is the sum
    // of green + yellow over the orders in use. Negative orders count as 0.
    static std::vector<Timing> computeTimings(const std::vector<float>& greens, const std::vector<int>& orders, float yellow);
};
