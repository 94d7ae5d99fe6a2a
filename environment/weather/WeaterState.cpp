/*
 * Makes the float fields reachable by index, so that drawing, blending and reading can loop over
 * them.
 */
#include "environment/weather/WeaterState.h"

// A new float field needs an entry here and a higher floatCount. An index out of range is clamped
// to the first or last field.
float& WeaterState::at(int i) {
    float* fields[floatCount] = {&wind,           &rain,          &sun,           &sunShadow,       &ambient,
                                 &ambientOclusion, &exposure,      &fogDistance,   &cloudScale,      &cloudDistance,
                                 &cloudMaxDetail,  &cloudSubtract, &cloudScattering, &cloudHeightScatter,
                                 &cloudAlpha,      &cloudHardness, &cloudBrightness, &cloudSunGlare};
    return *fields[i < 0 ? 0 : (i >= floatCount ? floatCount - 1 : i)];
}

void WeaterState::lerpState(WeaterState& out, const WeaterState& from, const WeaterState& to, float t) {
    for (int i = 0; i < floatCount; ++i) out.at(i) = from.at(i) * (1.0f - t) + to.at(i) * t;
    // A flag cannot be blended, so it flips at the middle: going from on to off, t = 0.4 gives 0.6
    // and stays on, while t = 0.5 gives 0.5 and is off.
    out.lensFlare = (float(from.lensFlare) * (1.0f - t) + float(to.lensFlare) * t) > 0.5f;
}
