#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

// One noise octave of an automatic paint rule.
struct AutoPaintLevelData {
    float frequency = 1.0f;  // noise coordinates per tile width
    float intensity = 1.0f;
};

// The automatic weight of one splat layer from layered noise, the slope and a road value.
struct AutoPaintData {
    std::string name;
    std::vector<AutoPaintLevelData> levels;
    float intensity = 1.0f;
    float wall = 0.0f;  // preferred slope in units of 100 degrees
    float wallThreshold = 1.0f;
    float road = 0.0f;
    float roadThreshold = 1.0f;
    float grass = 0.0f;
    std::int32_t seed = 0;
    engine::Vector2 offset;

    // u, v in tile widths (continuous across tiles), s the slope value, q the road value.
    float evaluate(float u, float v, float s, float q) const;
};
