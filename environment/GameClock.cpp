/*
 * Keeps total game hours in the current profile and derives the hour, minute, night state and
 * ambient light from them. Each update adds scaled frame time through getTime and setTime, which
 * share a double-precision mirror of the stored float. Time locks act through the global time
 * scale, so a locked clock still updates but adds zero.
 */
#include "environment/GameClock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "career/SettingsRecord.h"
#include "core/persistence/ProfileManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSettings.h"

using engine::Log;

namespace {
}  // namespace

void GameClock::awake() { claimInstance(); }

void GameClock::onDestroy() { releaseInstance(); }

bool GameClock::configure(std::string_view resourcePath) {
    // Values are read into locals first, so a record that fails halfway leaves speed and ambients
    // untouched.
    float readSpeed = speed;
    std::vector<engine::GradientColorKey> keys;
    bool ok = readSettingsRecord(resourcePath, "game clock settings", [&](const nlohmann::json& j) {
        readSpeed = j.value("speed", speed);
        for (const auto& k : j.at("ambients")) {
            const auto& c = k.at("color");
            keys.push_back({engine::Color(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), 1.0f),
                            k.at("time").get<float>()});
        }
        if (keys.empty()) throw std::runtime_error("no ambient colours");
    });
    if (!ok) return false;
    speed = readSpeed;
    // Two alpha keys of 1 keep the colours opaque over the whole day.
    ambients.setKeys(std::move(keys), {{1.0f, 0.0f}, {1.0f, 1.0f}});
    return true;
}

// Returns the mirror while the profile still holds the float it was taken with; otherwise takes
// over the stored value. The double matters: near 20000 hours floats lie about 0.002 apart, while
// a frame at 60 per second adds only about 0.00056 and would be rounded away.
double GameClock::getTime() const {
    // Held as shared: the mirror tells a profile switch from the same profile by its weak handle.
    std::shared_ptr<ProfileStore> profile = ProfileManager::instance ? ProfileManager::instance->profile : nullptr;
    if (!profile) return startTime;
    float stored = profile->getFloat(timeKey, static_cast<float>(startTime));
    // Bit equality: the same damaged value is reported once, not every frame.
    bool same = mirrorValid_ && mirrorProfile_.lock() == profile &&
                std::bit_cast<std::uint32_t>(stored) == std::bit_cast<std::uint32_t>(mirrorStored_);
    if (!same) {
        mirrorValid_ = true;
        mirrorProfile_ = profile;
        mirrorStored_ = stored;
        mirror_ = stored;
        if (!std::isfinite(stored)) {
            Log::error("Invalid game time in the profile; the clock starts again at noon");
            mirror_ = startTime;
        }
    }
    return mirror_;
}

void GameClock::setTime(double hours) {
    std::shared_ptr<ProfileStore> profile = ProfileManager::instance ? ProfileManager::instance->profile : nullptr;
    if (!profile) return;
    float stored = static_cast<float>(hours);
    profile->setFloat(timeKey, stored);
    mirrorValid_ = true;
    mirrorProfile_ = profile;
    // Must be the same rounded float the profile was given, or the next getTime would see a
    // foreign value and drop the extra precision.
    mirrorStored_ = stored;
    mirror_ = hours;
}

double GameClock::currentTime() {
    if (GameClock* clock = instance) return clock->getTime();
    auto profile = ProfileManager::currentStore();
    return profile ? profile->getFloat(timeKey, static_cast<float>(startTime)) : startTime;
}

double GameClock::wrapHours(double hours) {
    // Flooring handles negative times too: -1 gives 23, and 31.25 gives 7.25.
    double r = hours - std::floor(hours / 24.0) * 24.0;
    // Catches NaN, which fails both comparisons, and a tiny negative time whose result rounds up
    // to 24.
    return r >= 0.0 && r < 24.0 ? r : 0.0;
}

double GameClock::getHourOfDay() const { return wrapHours(getTime()); }

double GameClock::getDayFraction() const { return getHourOfDay() / 24.0; }

int GameClock::getHour(double hours) { return engine::Mathf::toIntSaturated(std::floor(wrapHours(hours))); }

int GameClock::getMinute(double hours) {
    double h = wrapHours(hours);
    // For 7.25 the fraction 0.25 gives minute 15; the cap keeps the result at 59 or less.
    return std::min(59, engine::Mathf::toIntSaturated(std::floor(60.0 * (h - std::floor(h)))));
}

bool GameClock::isNight() const {
    double h = getHourOfDay();
    return h < 6.0 || h > 18.0;
}

std::string GameClock::formatTime(double hours) {
    return std::to_string(getHour(hours)) + ":" + std::to_string(getMinute(hours));
}

void GameClock::update() {
    setTime(getTime() + static_cast<double>(engine::Time::deltaTime()) * speed);
    // Shifts by half a day so that noon is 0: 12:00 gives 1.0, wrapped to 0, and 18:00 gives 1.25,
    // wrapped to 0.25.
    double position = getHourOfDay() / 24.0 + 0.5;
    engine::RenderSettings::setAmbientLight(ambients.evaluate(static_cast<float>(position - std::floor(position))));
}

// The owner pointer is only compared, never dereferenced; the same pointer must be passed to
// removeTimeLock.
void GameClock::addTimeLock(const void* owner) {
    if (std::find(timeLocks_.begin(), timeLocks_.end(), owner) == timeLocks_.end()) timeLocks_.push_back(owner);
    applyTimeLocks();
}

void GameClock::removeTimeLock(const void* owner) {
    std::erase(timeLocks_, owner);
    applyTimeLocks();
}

void GameClock::applyTimeLocks() {
    // Sets the scale outright: releasing the last lock gives 1, whatever it was before.
    engine::Time::setTimeScale(timeLocks_.empty() ? 1.0f : 0.0f);
    Log::info("Time Lock Count: ", timeLocks_.size());
}
