#pragma once
#include <cstdint>
#include <vector>

// One graphics quality level as the quality manager applies it.
struct QualityConfigLevel {
    int32_t shadows = 0;
    int32_t reflection = 0;
    float LOD = 0.0f;
    float lightLOD = 0.0f;
    float terrainGrassDistance = 0.0f;
    float terrainGrassDensity = 0.0f;
    float terrainQuality = 0.0f;
    float treeFactor = 0.0f;
    float sky = 0.0f;
    float viewDistance = 0.0f;
    float mirrorQuality = 0.0f;
};

// The quality levels, lowest first.
struct QualityConfig {
    std::vector<QualityConfigLevel> levels;
};
