#pragma once
#include "engine/math/Vector2.h"

// One drop of the windshield rain effect, filled, moved and drawn by the effect.
struct RainDrop {
    // Edge length of the drop's square, in viewport units.
    float size = 0.0f;
    // Centre on the windshield view, 0..1 in x and y.
    engine::Vector2 position;
    // Seconds left; also the drop's opacity.
    float life = 0.0f;
    // Viewport units per second.
    engine::Vector2 velocity;
    // Seconds until the velocity is chosen anew.
    float turnTimer = 0.0f;
    // Left and right texture coordinates of the drop's strip of the drop texture.
    float u0 = 0.0f;
    float u1 = 1.0f;
};
