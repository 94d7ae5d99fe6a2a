/*
 * Draws weather types at random and blends the sky, light, rain, fog and wind from one to the next
 * as the game clock runs. The types should be in place before start, which keeps indices into the
 * list. Each update runs applyWeather, which first writes out the blend for the time reached so
 * far and only then advances that time and picks any types that have come due. The wind is
 * refreshed separately, on a timer of its own.
 */
#include "environment/weather/WeatherController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "career/SettingsRecord.h"
#include "core/persistence/GameSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "environment/GameClock.h"
#include "environment/camera/GameCamera.h"
#include "environment/rain/RainController.h"
#include "environment/sky/CelestialLight.h"

using engine::Log;

namespace {
// A type lasts at least this long (clock hours over the time factor): a zero or negative duration
// would never let the catch-up loop end.
constexpr float kMinDuration = 0.01f;
// Catch-up picks in one update; a longer clock jump lands within the last type's duration.
constexpr int kMaxCatchUp = 16;

// Must stay in the same order as the fields in WeaterState::at, because readState pairs a name
// with a field by index alone.
const char* kFieldNames[WeaterState::floatCount] = {
    "wind",        "rain",          "sun",           "sunShadow",       "ambient",         "ambientOclusion",
    "exposure",    "fogDistance",   "cloudScale",    "cloudDistance",   "cloudMaxDetail",  "cloudSubtract",
    "cloudScattering", "cloudHeightScatter", "cloudAlpha", "cloudHardness", "cloudBrightness", "cloudSunGlare"};

// The state passed in supplies the defaults: a key absent from the record keeps its value from
// there.
WeaterState readState(const nlohmann::json& j, WeaterState s) {
    for (int i = 0; i < WeaterState::floatCount; ++i) s.at(i) = j.value(kFieldNames[i], s.at(i));
    s.lensFlare = j.value("lensFlare", s.lensFlare);
    return s;
}

// A default WeaterState does not serve as a spread: its sun of 1, for instance, would add up to 1
// at random to each type that gives no spread.
WeaterState zeroSpread() {
    WeaterState s;
    for (int i = 0; i < WeaterState::floatCount; ++i) s.at(i) = 0.0f;
    return s;
}
}  // namespace

bool WeatherController::configure(std::string_view resourcePath) {
    // Everything is gathered in locals and moved to the members only after the whole record has
    // been read, so a failure halfway leaves the types and timeFactor as they were.
    std::vector<Weater> read;
    float factor = timeFactor;
    bool ok = readSettingsRecord(resourcePath, "weather", [&](const nlohmann::json& j) {
        factor = j.value("timeFactor", timeFactor);
        for (const auto& w : j.at("weaters")) {
            Weater t;
            t.name = w.at("name").get<std::string>();
            t.min = readState(w.value("min", nlohmann::json::object()), WeaterState{});
            t.var = readState(w.value("var", nlohmann::json::object()), zeroSpread());
            t.minDuration = w.value("minDuration", t.minDuration);
            t.maxDuration = w.value("maxDuration", t.maxDuration);
            t.minDelay = w.value("minDelay", t.minDelay);
            t.maxDelay = w.value("maxDelay", t.maxDelay);
            t.probability = w.value("probability", t.probability);
            read.push_back(std::move(t));
        }
        if (!(factor > 0.0f)) throw std::runtime_error("timeFactor must be above 0");
    });
    if (!ok) return false;
    weaters = std::move(read);
    timeFactor = factor;
    return true;
}

void WeatherController::awake() { claimInstance(); }

void WeatherController::onDestroy() { releaseInstance(); }

int WeatherController::drawIndex() {
    int n = int(weaters.size());
    if (force_rain != -1) {
        if (force_rain >= 0 && force_rain < n) return force_rain;
        Log::warning("Forced weather ", force_rain, " is not one of the ", n, " types; drawing at random");
        // Going back to random here also means the warning is given once, not at each draw.
        force_rain = -1;
    }
    if (n < 2) return 0;
    // The next type differs from the previous one.
    int i = random_.range(0, n - 1);
    // Skips over the previous type without drawing again: with 4 types and previous_ at 1, a drawn
    // 0, 1 or 2 becomes 0, 2 or 3.
    return i >= previous_ ? i + 1 : i;
}

void WeatherController::start() {
    random_.init(seed ? seed : engine::Random::state().nextUInt());
    if (weaters.empty()) {
        Log::error("No weather types: the sky stays clear");
        weaters.push_back(Weater{std::string(clearSkyName), WeaterState{}, zeroSpread()});
    }
    if (weaters.size() < 2) Log::warning("Only one weather type: the weather does not change");
    index_ = previous_ = drawIndex();
    // The call to pickNextWeather below moves this state to previousState_, so the first blend
    // starts from a drawn type and not from default values.
    target_ = WeaterState::drawState(weaters[size_t(index_)].min, weaters[size_t(index_)].var, [this] { return random_.value(); });
    pickNextWeather();
    clearIndex_ = -1;
    for (size_t i = 0; i < weaters.size(); ++i)
        if (weaters[i].name == clearSkyName) clearIndex_ = int(i);
    if (clearIndex_ < 0) Log::warning("No clear-sky weather type \"", clearSkyName, "\": default values stand in for it");
    started_ = true;
    updateWind();
    windTimer_ = 10.0f;
    applyWeather();
}

// The old index and target are stored before the new draw, since drawIndex avoids previous_ and
// the next blend starts from previousState_. elapsed_ is left to the caller: applyWeather
// subtracts the finished duration first, and setWeatherNow sets it to 0.
void WeatherController::pickNextWeather() {
    if (weaters.empty()) return;
    previous_ = index_;
    previousState_ = target_;
    index_ = drawIndex();
    const Weater& w = weaters[size_t(index_)];
    target_ = WeaterState::drawState(w.min, w.var, [this] { return random_.value(); });
    // Ordering the two bounds lets a record give them either way round.
    duration_ = random_.range(std::min(w.minDuration, w.maxDuration), std::max(w.minDuration, w.maxDuration));
    delay_ = random_.range(std::min(w.minDelay, w.maxDelay), std::max(w.minDelay, w.maxDelay));
    if (!(duration_ >= kMinDuration)) {
        Log::warning("Weather \"", w.name, "\" has no positive duration; it lasts ", kMinDuration, " h");
        duration_ = kMinDuration;
    }
    ++picks_;
}

bool WeatherController::setWeatherNow(std::string_view name) {
    for (size_t i = 0; i < weaters.size(); ++i) {
        if (weaters[i].name != name) continue;
        int keepForce = force_rain;
        // Borrows the forced index so that drawIndex returns this type, then puts the caller's
        // setting back.
        force_rain = int(i);
        pickNextWeather();
        force_rain = keepForce;
        // With both ends of the blend equal, the new type shows in full at once, whatever its
        // delay.
        previousState_ = target_;
        elapsed_ = 0.0;
        // A clock jump made with it (a picture at another hour) does not count as weather time.
        lastClock_ = clockHours ? clockHours() : GameClock::currentTime();
        return true;
    }
    return false;
}

// Uses the base values without the random spread, so the held sky is the same each time.
WeaterState WeatherController::clearState() const {
    return clearIndex_ >= 0 ? weaters[size_t(clearIndex_)].min : WeaterState{};
}

// Without game settings, or with "Sky" not set, the weather counts as off.
bool WeatherController::weatherOn() const {
    return active && GameSettings::instance && GameSettings::instance->getInt("Sky", 0) != 0;
}

void WeatherController::applyWeather() {
    if (!started_) return;
    // Elapsed 2.5 of a delay of 10 gives 0.25, a quarter of the way to the target. A delay of 0
    // skips the blend and avoids dividing by zero.
    float t = delay_ > 0.0f ? engine::Mathf::clamp01(float(elapsed_ / delay_)) : 1.0f;
    bool on = weatherOn();
    // Overwrites both ends, so after switching back on the sky stays clear until the next pick
    // blends away from it. Time and picks below go on while the weather is off.
    if (!on) previousState_ = target_ = clearState();
    wasOn_ = on;
    WeaterState::lerpState(current_, previousState_, target_, t);
    const WeaterState& s = current_;

    if (auto* m = cloudsMaterial.get()) {
        m->setFloat("_CloudScale", s.cloudScale);
        m->setFloat("_CloudDistance", s.cloudDistance);
        m->setFloat("_MaxDetail", s.cloudMaxDetail);
        m->setFloat("_CloudSubtract", s.cloudSubtract);
        m->setFloat("_CloudScattering", s.cloudScattering);
        m->setFloat("_CloudHeightScatter", s.cloudHeightScatter);
        m->setFloat("_CloudAlpha", s.cloudAlpha);
        m->setFloat("_CloudHardness", s.cloudHardness);
        m->setFloat("_CloudBrightness", s.cloudBrightness);
        m->setFloat("_SunGlare", s.cloudSunGlare);
    }
    if (auto* m = skyMaterial.get()) m->setFloat("_Exposure", s.exposure);
    for (CelestialLight* l : {CelestialLight::sun, CelestialLight::moon})
        if (l) {
            l->factor = s.sun;
            l->shadowFactor = s.sunShadow;
        }
    if (RainController* rain = RainController::instance) rain->factor = s.rain > 0.75f ? s.rain : 0.0f;
    if (GameCamera* cam = GameCamera::existing()) {
        cam->endFog = s.fogDistance;
        cam->startFog = 0.5f * s.fogDistance;
    }

    double clock = clockHours ? clockHours() : GameClock::currentTime();
    // With a timeFactor of 2, 3 clock hours count as 1.5. If the clock is set back, elapsed_ can
    // fall below 0, which the clamp above shows as the start of the blend.
    elapsed_ += (clock - lastClock_) / double(timeFactor > 0.0f ? timeFactor : 1.0f);
    lastClock_ = clock;
    int caughtUp = 0;
    // The finished duration is subtracted before the pick replaces it, and the remainder counts
    // towards the new type: 130 elapsed with a duration of 60 leaves 70, which ends the loop if
    // the next type lasts 100.
    while (elapsed_ > duration_) {
        if (++caughtUp > kMaxCatchUp) {
            elapsed_ = std::fmod(elapsed_, double(duration_));
            break;
        }
        elapsed_ -= duration_;
        pickNextWeather();
    }
}

// Works out the blend itself instead of reading current_, because start calls this before
// applyWeather has filled current_ for the first time.
void WeatherController::updateWind() {
    float t = delay_ > 0.0f ? engine::Mathf::clamp01(float(elapsed_ / delay_)) : 1.0f;
    WeaterState s;
    WeaterState::lerpState(s, previousState_, target_, t);
    windStrength_ = s.wind;
    engine::Shader::setGlobalFloat("_Wind", windStrength_);
}

void WeatherController::update() {
    // Counts frame time and not clock hours, so after a jump of the game clock the wind follows
    // only at its next refresh.
    windTimer_ -= engine::Time::deltaTime();
    if (windTimer_ <= 0.0f) {
        windTimer_ = 10.0f;
        updateWind();
    }
    applyWeather();
}
