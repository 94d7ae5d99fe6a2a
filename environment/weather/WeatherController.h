#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Random.h"
#include "environment/weather/WeaterState.h"

namespace engine {
class Material;
}

// The weather: a sequence of weather types drawn at random, timed in game-clock hours. Each new
// type blends in from the previous values over its delay and then holds for the rest of its
// duration. The blended values go to the cloud and sky materials, the sun and moon, the rain, the
// game camera's fog and the wind. With the setting "Sky" at 0 (or while the workshop is open) the
// world holds at the clear-sky type "CeuLimpo".
class WeatherController : public engine::Cloneable<WeatherController>, public engine::SingleInstance<WeatherController> {
public:
    static constexpr const char* clearSkyName = "CeuLimpo";

    std::vector<Weater> weaters;
    std::shared_ptr<engine::Material> cloudsMaterial;
    std::shared_ptr<engine::Material> skyMaterial;
    // Clock hours per unit of weather time.
    float timeFactor = 1.0f;
    // -1: random types; any other value forces that index.
    int force_rain = -1;
    // Cleared while the workshop stage is shown.
    bool active = true;
    // 0: seeded from the engine's random numbers when the controller starts.
    uint32_t seed = 0;
    // Game hours the weather follows; empty: the game clock.
    std::function<double()> clockHours;

    const char* typeName() const override { return "WeatherController"; }

    // Reads the types and timing from a data record (see Environment/Weather.json); a missing or
    // invalid record is logged and changes nothing.
    bool configure(std::string_view resourcePath);

    void pickNextWeather();
    void applyWeather();
    // Jumps to the type of that name, fully blended in, with a fresh duration (screenshots,
    // developer keys); false when there is no such type.
    bool setWeatherNow(std::string_view name);

    const WeaterState& current() const { return current_; }
    const WeaterState& target() const { return target_; }
    int currentIndex() const { return index_; }
    int previousIndex() const { return previous_; }
    double elapsed() const { return elapsed_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    int picks() const { return picks_; }
    // The wind zone's main strength (also the global shader value "_Wind").
    float windStrength() const { return windStrength_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    int drawIndex();
    bool weatherOn() const;
    void updateWind();
    WeaterState clearState() const;

    engine::Random::State random_;
    int index_ = 0;
    int previous_ = 0;
    WeaterState previousState_;
    WeaterState target_;
    WeaterState current_;
    float duration_ = 60.0f;
    float delay_ = 10.0f;
    double elapsed_ = 0.0;
    double lastClock_ = 0.0;
    int clearIndex_ = -1;
    int picks_ = 0;
    float windTimer_ = 0.0f;
    float windStrength_ = 0.0f;
    bool started_ = false;
    bool wasOn_ = true;
};
