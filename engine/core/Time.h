#pragma once
#include <cstdint>

namespace engine {

// Frame time of the running game. `deltaTime` is scaled (0 while paused) and reads the fixed step
// inside fixedUpdate; `unscaled*` values ignore the time scale.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float step);
    static float maximumDeltaTime();
    static int frameCount();
    static float realtimeSinceStartup();
    static bool inFixedTimeStep();
};

struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double lastFrameClock = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
};

}  // namespace engine
