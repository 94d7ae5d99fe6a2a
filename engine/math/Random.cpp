/*
 * Implements the generator's four-word state and the distributions built on it. Every result
 * starts from nextUInt, either directly or through value(), so each draw advances the sequence and
 * changing the number or order of draws changes all later results for a given seed. The state
 * belonging to a thread is created on that thread's first call to Random::state().
 */
#include "engine/math/Random.h"

#include <atomic>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

void Random::State::init(uint32_t seed) {
    s_[0] = seed;
    s_[1] = s_[0] * 1812433253u + 1u;
    s_[2] = s_[1] * 1812433253u + 1u;
    s_[3] = s_[2] * 1812433253u + 1u;
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state never moves
}

// The words shift down one place and the new one enters at the end; s_[3] must be copied to s_[2]
// before it is overwritten.
uint32_t Random::State::nextUInt() {
    uint32_t t = s_[0] ^ (s_[0] << 11);
    s_[0] = s_[1];
    s_[1] = s_[2];
    s_[2] = s_[3];
    s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
    return s_[3];
}

// Keeps 23 bits, which a float holds exactly, and divides by 2^23 - 1 so that both 0 and 1 can
// occur.
float Random::State::value() { return static_cast<float>(nextUInt() & 0x7FFFFFu) / 8388607.0f; }

int Random::State::range(int min, int max) {
    // An empty range returns without consuming a draw.
    if (max == min) return min;
    if (max > min) {
        // Widening to 64 bits keeps max - min from overflowing int when the bounds are far apart.
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(static_cast<int64_t>(min) + nextUInt() % span);
    }
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
    // Counts downwards from min: range(5, 2) has span 3 and yields 5, 4 or 3.
    return static_cast<int>(static_cast<int64_t>(min) - nextUInt() % span);
}

Vector2 Random::State::insideUnitCircle() {
    float a = value() * 2.0f * Mathf::PI;
    // Area grows with the square of the radius, so the root keeps points from crowding the centre:
    // a draw of 0.25 lands at radius 0.5.
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vector3 Random::State::onUnitSphere() {
    // Slices of equal height on a sphere have equal area, so a uniform z gives uniform points.
    float z = range(-1.0f, 1.0f);
    float a = value() * 2.0f * Mathf::PI;
    float r = std::sqrt(Mathf::max(0.0f, 1.0f - z * z));
    return {std::cos(a) * r, std::sin(a) * r, z};
}

Vector3 Random::State::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Quaternion Random::State::rotation() {
    // Uniform rotation (Shoemake).
    float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}

Random::State& Random::state() {
    static std::atomic<uint32_t> threadSeed{0x9E3779B9u};
    // The atomic add hands a different seed to each thread, even when several start together.
    // Seeding through initState affects just the calling thread.
    thread_local State s(threadSeed.fetch_add(0x61C88647u));
    return s;
}

}  // namespace engine
