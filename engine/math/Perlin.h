#pragma once

namespace engine {

// Two-dimensional gradient noise; continuous, repeating every 256 units, values in [0, 1].
struct Perlin {
    static float noise(float x, float y);
};

}  // namespace engine
