#pragma once
#include <string>

// One set of weather parameters: what the weather pushes to the wind, the rain, the sun and moon,
// the fog and the cloud material.
struct WeaterState {
    float wind = 0.0f;
    // Rain intensity; only values above 0.75 make it rain.
    float rain = 0.0f;
    float sun = 1.0f;
    float sunShadow = 1.0f;
    float ambient = 1.0f;
    float ambientOclusion = 1.0f;
    float exposure = 0.0f;
    // Fog end as a fraction of the far clip (the start is half of it).
    float fogDistance = 1.0f;
    bool lensFlare = true;
    float cloudScale = 0.3f;
    float cloudDistance = 0.03f;
    float cloudMaxDetail = 0.33f;
    float cloudSubtract = 0.6f;
    float cloudScattering = 1.5f;
    float cloudHeightScatter = 1.75f;
    float cloudAlpha = 0.6f;
    float cloudHardness = 0.9f;
    float cloudBrightness = 1.4f;
    float cloudSunGlare = 0.6f;

    static constexpr int floatCount = 18;
    // The float fields in declaration order.
    float& at(int i);
    float at(int i) const { return const_cast<WeaterState*>(this)->at(i); }

    // base + r x spread per float field, each with its own r from `rand` (uniform 0..1).
    template <class Rand>
    static WeaterState drawState(const WeaterState& base, const WeaterState& spread, Rand&& rand) {
        WeaterState s = base;
        for (int i = 0; i < floatCount; ++i) s.at(i) = base.at(i) + rand() * spread.at(i);
        return s;
    }
    static void lerpState(WeaterState& out, const WeaterState& from, const WeaterState& to, float t);
};

// One weather type: its base values, the random spread added to them, and how long it lasts and
// blends in (clock hours divided by the controller's time factor).
struct Weater {
    std::string name;
    WeaterState min;
    WeaterState var;
    float minDuration = 60.0f;
    float maxDuration = 120.0f;
    float minDelay = 10.0f;
    float maxDelay = 15.0f;
    float probability = 1.0f;
};
