/*
 * Turns a screen size into one scale factor for the canvas, falling back to 1 where a size or the
 * constant factor is not positive.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

float CanvasScaler::computeScaleFactor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1.0f;
    float sx = screenSize.x / referenceResolution.x, sy = screenSize.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float t = Mathf::clamp01(matchWidthOrHeight);
    // Blending logarithms lets opposite ratios cancel: with sx 2, sy 0.5 and t 0.5, the logs 1 and
    // -1 meet at 0 and give scale 1, where a plain average would give 1.25.
    float logScale = std::log2(sx) + (std::log2(sy) - std::log2(sx)) * t;
    return std::pow(2.0f, logScale);
}

}  // namespace engine
