/*
 * Weights a splat layer as summed noise times a slope match and a road match, so either match at 0
 * removes the layer.
 */
#include "world/terrain/AutoPaintData.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Perlin.h"

float AutoPaintData::evaluate(float u, float v, float s, float q) const {
    float noise = 0.0f;
    for (const AutoPaintLevelData& l : levels)
        noise += l.intensity * engine::Perlin::noise(l.frequency * u + offset.x, offset.y + l.frequency * v);
    // With wall 0.5 and wallThreshold 0.25, s = 0.625 gives 0.5.
    float slopeMatch = engine::Mathf::clamp01(1.0f - std::fabs(wall - s) / wallThreshold);
    float roadMatch = engine::Mathf::clamp01(1.0f - std::fabs(road - q) / roadThreshold);
    return noise * slopeMatch * intensity * roadMatch;
}
