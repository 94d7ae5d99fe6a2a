/*
 * Moves two volumes in opposite directions by the scaled frame time, so the fade halts while time
 * locks hold the time scale at 0.
 */
#include "environment/DayNightAmbience.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "environment/GameClock.h"

using engine::Mathf;

void DayNightAmbience::start() {
    if (auto* s = daySound.get()) dayMax_ = s->volume();
    if (auto* s = nightSound.get()) nightMax_ = s->volume();
}

void DayNightAmbience::update() {
    GameClock* clock = GameClock::instance;
    if (!clock) return;
    float dt = engine::Time::deltaTime();
    // Signed step: positive at night. A day sound that started at 0.5 is silent after half a
    // second.
    float towardsNight = clock->isNight() ? dt : -dt;
    if (auto* s = daySound.get()) s->setVolume(Mathf::clamp(s->volume() - towardsNight, 0.0f, dayMax_));
    if (auto* s = nightSound.get()) s->setVolume(Mathf::clamp(s->volume() + towardsNight, 0.0f, nightMax_));
}
