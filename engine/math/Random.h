#pragma once
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Seedable uniform random numbers (xorshift128). The static functions use the calling thread's
// own generator, so the frame thread is reproducible under a seed and workers never race on it;
// code that needs its own sequence keeps a `Random::State`.
class Random {
public:
    class State {
    public:
        explicit State(uint32_t seed = 0x12345678u) { init(seed); }
        void init(uint32_t seed);
        uint32_t nextUInt();
        // Uniform float in the closed range [0, 1].
        float value();
        // Uniform float in the closed range [min, max].
        float range(float min, float max) { return min + (max - min) * value(); }
        // Uniform int in [min, max) (max exclusive); min when the range is empty; for max < min, in (max, min].
        int range(int min, int max);
        Vector2 insideUnitCircle();
        Vector3 insideUnitSphere();
        Vector3 onUnitSphere();
        Quaternion rotation();

    private:
        uint32_t s_[4];
    };

    static void initState(uint32_t seed) { state().init(seed); }
    static float value() { return state().value(); }
    static float range(float min, float max) { return state().range(min, max); }
    static int range(int min, int max) { return state().range(min, max); }
    static Vector2 insideUnitCircle() { return state().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return state().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return state().onUnitSphere(); }
    static Quaternion rotation() { return state().rotation(); }
    static State& state();
};

}  // namespace engine
