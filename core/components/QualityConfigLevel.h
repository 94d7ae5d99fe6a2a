#pragma once
#include <cstdint>

// One graphics quality level: what each quality-dependent part of the game reads.
struct QualityConfigLevel {
    int shadows = 0;
    int reflection = 0;
    float LOD = 1.0f;
    float lightLOD = 1.0f;
    float terrainGrassDistance = 80.0f;
    float terrainGrassDensity = 1.0f;
    // Terrain height-map pixel error = 100 - 100 x terrainQuality.
    float terrainQuality = 0.95f;
    // Share of a tile's stored trees that are shown.
    float treeFactor = 1.0f;
    float sky = 1.0f;
    // Scales the main camera's far clip and fog and the streaming radii.
    float viewDistance = 1.0f;
    float mirrorQuality = 1.0f;
};

// The level in force. The quality manager puts the level of the current setting here (around each
// camera's render); until it exists the defaults above hold. Frame thread.
class QualityLevels {
public:
    static const QualityConfigLevel& config();
    static void setConfig(const QualityConfigLevel& level);
};
