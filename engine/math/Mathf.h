/*
 * Gathers stateless scalar functions: thin wrappers over the standard library, clamping and
 * interpolation, angle and damping helpers, and conversions to int. The int conversions all round
 * in double and end in toIntSaturated, so NaN and range handling lives in one place.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// Scalar helpers with the semantics game code expects: degrees, round half to even, and
// float-to-int conversions that never hit the undefined cast of NaN or out-of-range values.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Far too small to serve as a tolerance for ordinary values; approximately adds a relative
    // one.
    static constexpr float Epsilon = 1.401298e-45f;  // smallest positive subnormal float
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static float abs(float v) { return std::fabs(v); }
    // If either argument is NaN the comparison fails and b is returned, so the order of arguments
    // matters, in max as well.
    static float min(float a, float b) { return a < b ? a : b; }
    static float max(float a, float b) { return a > b ? a : b; }
    static int min(int a, int b) { return a < b ? a : b; }
    static int max(int a, int b) { return a > b ? a : b; }
    static float sqrt(float v) { return std::sqrt(v); }
    // The trigonometric functions work in radians, unlike the angle helpers below; convert with
    // Deg2Rad and Rad2Deg.
    static float sin(float r) { return std::sin(r); }
    static float cos(float r) { return std::cos(r); }
    static float tan(float r) { return std::tan(r); }
    static float asin(float v) { return std::asin(v); }
    static float acos(float v) { return std::acos(v); }
    static float atan(float v) { return std::atan(v); }
    static float atan2(float y, float x) { return std::atan2(y, x); }
    static float pow(float b, float e) { return std::pow(b, e); }
    static float exp(float v) { return std::exp(v); }
    static float log(float v) { return std::log(v); }
    static float log10(float v) { return std::log10(v); }
    static float floor(float v) { return std::floor(v); }
    static float ceil(float v) { return std::ceil(v); }
    // Round half to even (2.5 -> 2, 3.5 -> 4).
    static float round(float v) { return std::nearbyint(v); }
    // 1 for zero and positive values, -1 for negative ones.
    static float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    // Needs lo <= hi. NaN passes through unchanged, as both comparisons fail.
    static float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

    static float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
    static float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends give 0 instead of a division by zero; otherwise 15 between 10 and 20 gives 0.5.
    static float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
    static float lerpAngle(float a, float b, float t);
    // maxDelta is the largest step and should not be negative: a negative one moves away from the
    // target.
    static float moveTowards(float current, float target, float maxDelta);
    static float moveTowardsAngle(float current, float target, float maxDelta);
    static float smoothStep(float from, float to, float t);
    // velocity is state owned by the caller: keep one variable per damped value and pass it back
    // on each call, since it is read and updated here.
    static float smoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Infinity);
    static float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime, float maxSpeed = Infinity);
    // t wrapped into [0, length).
    static float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // Moves back and forth between 0 and length.
    static float pingPong(float t, float length);
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float deltaAngle(float current, float target);
    // The tolerance grows with the larger magnitude, about one part in a million.
    static bool approximately(float a, float b);

    // Guarded conversions: NaN gives 0, values beyond the int range saturate.
    static int toIntSaturated(double v);
    // A double holds every float and every int exactly, so the widening loses nothing and the
    // limits compare precisely. Halves go to the even neighbour.
    static int roundToInt(float v) { return toIntSaturated(std::nearbyint(static_cast<double>(v))); }
    // Rounds down, not towards zero: -1.5 gives -2, while ceilToInt and truncToInt give -1.
    static int floorToInt(float v) { return toIntSaturated(std::floor(static_cast<double>(v))); }
    static int ceilToInt(float v) { return toIntSaturated(std::ceil(static_cast<double>(v))); }
    static int truncToInt(float v) { return toIntSaturated(std::trunc(static_cast<double>(v))); }
    static bool isFinite(float v) { return std::isfinite(v); }

    // A power of two has a single bit set, which v - 1 clears: 8 & 7 is 0, but 6 & 5 is 4. Zero
    // and negatives are excluded first.
    static bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
    // Values up to 1 give 1; 8 stays 8 and 9 gives 16.
    static int nextPowerOfTwo(int v);
    // The sRGB curve for one channel: 0.5 becomes about 0.214, and linearToGamma reverses it.
    static float gammaToLinear(float v);
    static float linearToGamma(float v);
};

}  // namespace engine
