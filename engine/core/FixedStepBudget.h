#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

// The most fixed steps one frame runs: 0.1 s of simulation at normal speed (5 of the default 0.02 s
// steps), more while the time scale is above 1. A frame slower than that drops the rest of its
// backlog, from the game clock too, so the time Update sees stays the time the simulation ran: the
// game slows down for a moment instead of each slow frame leaving the next one more steps to run.
inline int maximumFixedStepsPerFrame(double fixedStep, double timeScale = 1.0) {
    const double perFrame = 0.1 * std::max(timeScale, 1.0);
    return std::max(5, int(std::ceil(perFrame / std::max(fixedStep, 1e-6) - 1e-6)));
}

}  // namespace engine
