/*
 * Answers questions about game time from the current Runtime's TimeState, falling back to a
 * default-valued one when there is no runtime, so the getters need no null check.
 * realtimeSinceStartup is the exception: it asks the runtime's clock directly. The two setters
 * write into the runtime's state and do nothing without one.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {
const TimeState& state() {
    static const TimeState idle;
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->timeState() : idle;
}
}  // namespace

float Time::deltaTime() {
    const auto& s = state();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::time() {
    const auto& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
double Time::timeAsDouble() {
    const auto& s = state();
    return s.inFixedStep ? s.fixedTime : s.time;
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
double Time::unscaledTimeAsDouble() { return state().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) {
    // Negative scales are stored as 0, so -0.5 pauses scaled time instead of running it backwards.
    if (Runtime* rt = Runtime::currentOrNull()) rt->timeState().timeScale = scale < 0.0f ? 0.0f : scale;
}
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::setFixedDeltaTime(float step) {
    // A step of zero or less is ignored and the previous one stays.
    if (Runtime* rt = Runtime::currentOrNull())
        if (step > 0.0f) rt->timeState().fixedDeltaTime = step;
}
float Time::maximumDeltaTime() { return state().maximumDeltaTime; }
int Time::frameCount() { return state().frameCount; }
float Time::realtimeSinceStartup() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? static_cast<float>(rt->clock().now()) : 0.0f;
}
bool Time::inFixedTimeStep() { return state().inFixedStep; }

}  // namespace engine
