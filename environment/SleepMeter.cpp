/*
 * Keeps fatigue as a float in the current profile, raises it with scaled frame time, and trades it
 * for game hours when sleeping or travelling. Without a profile it reads as 0 and writes are
 * dropped.
 */
#include "environment/SleepMeter.h"

#include "core/persistence/ProfileManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "environment/GameClock.h"

namespace {
}  // namespace

void SleepMeter::awake() { claimInstance(); }

void SleepMeter::onDestroy() { releaseInstance(); }

float SleepMeter::getSleep() const {
    ProfileStore* p = ProfileManager::currentStore();
    return p ? p->getFloat(sleepKey, 0.0f) : 0.0f;
}

void SleepMeter::setSleep(float value) {
    if (ProfileStore* p = ProfileManager::currentStore()) p->setFloat(sleepKey, value);
}

void SleepMeter::update() {
    float fatigue = getSleep() + engine::Time::deltaTime() * speed;
    setSleep(fatigue);
    // Fatigue is not capped, so the overlay gets a negative value until fatigue passes 1.
    if (fatigueOverlay) fatigueOverlay(fatigue - 1.0f);
}

double SleepMeter::sleep() {
    // Worked out before the reset below; fatigue above 1 sleeps no longer than 1 does.
    double hours = engine::Mathf::clamp01(getSleep()) * hoursPerSleep;
    if (GameClock* clock = GameClock::instance) clock->setTime(clock->getTime() + hours);
    setSleep(0.0f);
    return hours;
}

void SleepMeter::travel(float kilometres) {
    double hours = travelHoursPerKm * kilometres;
    GameClock* clock = GameClock::instance;
    if (!clock) return;
    clock->setTime(clock->getTime() + hours);
    // A stopped clock builds no fatigue (and must not divide by zero).
    if (clock->speed > 0.0f) setSleep(getSleep() + static_cast<float>(hours / clock->speed * speed));
}
