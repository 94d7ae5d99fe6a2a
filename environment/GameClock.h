#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Gradient.h"

class ProfileStore;

// The game's running clock: total game hours since the profile began, stored in the current
// profile as the float "Time" (a new profile starts at 12, noon of the first day; never wrapped).
// It follows scaled frame time, so the time locks, which set the time scale, stop it. In memory the
// time is kept in double precision, so that it neither drifts nor stops after thousands of hours;
// a value written to "Time" from elsewhere (another profile, a cloud copy) is picked up at once.
// Frame thread only.
class GameClock : public engine::Cloneable<GameClock>, public engine::SingleInstance<GameClock> {
public:
    static constexpr const char* timeKey = "Time";
    static constexpr double startTime = 12.0;

    // Game hours per second of scaled game time.
    float speed = 1.0f / 30.0f;
    // Ambient light over the day: position 0 is noon, 0.5 midnight.
    engine::Gradient ambients;

    const char* typeName() const override { return "GameClock"; }

    // Reads speed and ambients from a data record (see Environment/GameClock.json). A missing or
    // invalid record is logged and leaves them as they are.
    bool configure(std::string_view resourcePath);

    // Game hours; 12 without a current profile.
    double getTime() const;
    // Stores the time in the current profile; nothing without one.
    void setTime(double hours);
    // The clock's time; without a clock, the current profile's "Time" (12 without either).
    static double currentTime();

    // The time wrapped into [0, 24), and that as a fraction of the day.
    double getHourOfDay() const;
    double getDayFraction() const;
    // Hour and minute of a time wrapped into the day (both floored), or of the current time.
    static int getHour(double hours);
    static int getMinute(double hours);
    int getHour() const { return getHour(getHourOfDay()); }
    int getMinute() const { return getMinute(getHourOfDay()); }
    // Before 6:00 or after 18:00; both exactly are day.
    bool isNight() const;
    // "7:5" for five past seven: hour and minute without leading zeros.
    static std::string formatTime(double hours);
    static double wrapHours(double hours);

    // Time locks stop game time while any owner holds one. Owners are compared by identity; adding
    // an owner twice holds one lock. Each change sets the time scale and logs the count.
    void addTimeLock(const void* owner);
    void removeTimeLock(const void* owner);
    int timeLockCount() const { return static_cast<int>(timeLocks_.size()); }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void applyTimeLocks();

    std::vector<const void*> timeLocks_;
    // The double-precision time and what the profile held when it was taken.
    mutable std::weak_ptr<ProfileStore> mirrorProfile_;
    mutable double mirror_ = startTime;
    mutable float mirrorStored_ = 0.0f;
    mutable bool mirrorValid_ = false;
};
