/*
 * Implements the longer scalar helpers: saturating conversion, angle arithmetic, easing and
 * damping, and the sRGB transfer curves. The angle functions reduce a difference to the shortest
 * turn and then reuse the plain versions.
 */
#include "engine/math/Mathf.h"


namespace engine {

int Mathf::toIntSaturated(double v) {
    // NaN would fail both range checks and reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

float Mathf::lerpAngle(float a, float b, float t) {
    // Takes the short way round: from 350 to 10 the delta is 20, so t = 0.5 gives 360. The result
    // isn't wrapped back.
    float delta = repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * clamp01(t);
}

float Mathf::moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float Mathf::moveTowardsAngle(float current, float target, float maxDelta) {
    float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Restates the target next to current: 350 towards 10 aims at 370, so a step of 5 gives 355.
    target = current + delta;
    return moveTowards(current, target, maxDelta);
}

float Mathf::smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // Critically damped spring (Game Programming Gems 4, 1.10).
    smoothTime = max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of exp(-x), which stays between 0 and 1 for any non-negative time
    // step.
    float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed; the pull then aims at a nearer target, so the real
    // one is kept in originalTo.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * expo;
    float output = target + (change + temp) * expo;
    // Having passed the real target, snap to it and stop, or the value would swing back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float Mathf::smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed) {
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float Mathf::pingPong(float t, float length) {
    // One full trip is twice the length: t = 5 with length 3 gives 3 - |5 - 3| = 1.
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Mathf::deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

bool Mathf::approximately(float a, float b) {
    return std::fabs(b - a) < max(1e-6f * max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

int Mathf::nextPowerOfTwo(int v) {
    if (v <= 1) return 1;
    // Subtracting 1 first keeps exact powers unchanged. For 5, 4 (100b) is filled to 7 (111b), and
    // adding 1 gives 8.
    unsigned u = static_cast<unsigned>(v) - 1;
    u |= u >> 1; u |= u >> 2; u |= u >> 4; u |= u >> 8; u |= u >> 16;
    return static_cast<int>(u + 1);
}

float Mathf::gammaToLinear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float Mathf::linearToGamma(float v) {
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

}  // namespace engine
