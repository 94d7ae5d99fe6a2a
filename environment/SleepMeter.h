#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

// The driver's fatigue: grows with scaled game time, feeds the head-up display's fatigue overlay
// from 1 upwards and is reset by sleeping. Stored in the current profile as the float "sleep"
// (no upper bound). Frame thread only.
class SleepMeter : public engine::Cloneable<SleepMeter>, public engine::SingleInstance<SleepMeter> {
public:
    static constexpr const char* sleepKey = "sleep";
    // Hours a full night's sleep (fatigue 1 or more) moves the clock on.
    static constexpr double hoursPerSleep = 8.0;
    // Game hours that fast travel takes per kilometre.
    static constexpr double travelHoursPerKm = 0.5;

    // Fatigue gained per second of scaled game time.
    float speed = 0.01f;
    // The head-up display's fatigue overlay: called every frame with fatigue - 1 (below 0 it shows
    // nothing, from 0 to 1 it steps through its stages). Empty until the display exists.
    std::function<void(float level)> fatigueOverlay;

    const char* typeName() const override { return "SleepMeter"; }

    // 0 without a current profile.
    float getSleep() const;
    // Stores fatigue in the current profile; nothing without one.
    void setSleep(float value);

    // A night in bed: the clock moves on by clamp01(fatigue) x 8 hours and fatigue drops to 0.
    // Returns the hours slept.
    double sleep();
    // Fast travel over a distance: the clock moves on 0.5 hours per kilometre and fatigue grows by
    // what those hours would have brought while driving.
    void travel(float kilometres);

    void awake() override;
    void update() override;
    void onDestroy() override;
};
