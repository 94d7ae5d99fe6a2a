#include "content/vehicles/VehicleSounds.h"

#include "content/ContentRegistration.h"
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"

using engine::AudioClip;
using engine::Mathf;

namespace {

constexpr float kTwoPi = 2.0f * Mathf::PI;
constexpr int kRate = VehicleSounds::sampleRate;

// One-pole low-pass over white noise: the rumble and hiss every layer is mixed from.
struct Noise {
    engine::Random::State rnd;
    float state = 0.0f;
    explicit Noise(uint32_t seed) : rnd(seed) {}
    float next(float smoothing) {
        state += (rnd.range(-1.0f, 1.0f) - state) * smoothing;
        return state;
    }
};

// A clip of `seconds` whose samples `sample(t)` gives in time order, scaled to the peak. Made when
// first played: `sample` keeps its own state.
template <class F>
std::shared_ptr<AudioClip> render(const std::string& name, float seconds, float peak, F sample) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    return AudioClip::createLazy(name, static_cast<int>(frames), 1, kRate, [frames, peak, sample]() mutable {
        std::vector<float> s(frames, 0.0f);
        for (size_t i = 0; i < s.size(); ++i) s[i] = sample(static_cast<float>(i) / kRate);
        float m = 0.0f;
        for (float v : s) m = std::max(m, std::fabs(v));
        if (m > 0.0f)
            for (float& v : s) v *= peak / m;
        return s;
    });
}

// One cylinder's firing at a phase of its cycle (0..1): a knock that rings down.
float knock(float phase) { return std::exp(-phase * 8.0f) * std::sin(kTwoPi * phase * 3.0f); }

// A diesel at constant speed: the firing pulses (cylinders / 2 per turn) as a train of knocks, their
// harmonics, and low-passed noise breathing with the firing. One second long at a whole number of
// firing cycles, so it loops without a click.
std::shared_ptr<AudioClip> makeEngineLayer(const std::string& name, int cylinders, int rpm) {
    float firing = std::max(1.0f, std::round(static_cast<float>(rpm) / 60.0f * static_cast<float>(cylinders) / 2.0f));
    return render(name, 1.0f, 0.8f, [firing, noise = Noise(static_cast<uint32_t>(cylinders * 7919 + rpm))](float t) mutable {
        float phase = std::fmod(t * firing, 1.0f);
        float tone = 0.5f * std::sin(kTwoPi * firing * t) + 0.25f * std::sin(kTwoPi * 2.0f * firing * t + 0.6f) +
                     0.12f * std::sin(kTwoPi * 0.5f * firing * t + 1.3f);
        float breath = noise.next(0.08f) * (0.6f + 0.4f * std::exp(-phase * 5.0f));
        return 0.55f * knock(phase) + 0.35f * tone + 0.5f * breath;
    });
}

// Two-tone air horn: sawtooth-like tones of six harmonics, a loop of one second.
std::shared_ptr<AudioClip> makeHorn() {
    return render(VehicleSounds::horn, 1.0f, 0.7f, [](float t) {
        float v = 0.0f;
        for (float f : {277.0f, 349.0f})
            for (int k = 1; k <= 6; ++k) v += std::sin(kTwoPi * f * static_cast<float>(k) * t) / static_cast<float>(k);
        return v;
    });
}

// The relay's tick: a short ring at 2.2 kHz over a burst of noise.
std::shared_ptr<AudioClip> makeClick() {
    return render(VehicleSounds::indicatorClick, 0.06f, 0.6f, [noise = Noise(17)](float t) mutable {
        return std::exp(-t * 140.0f) * (0.7f * std::sin(kTwoPi * 2200.0f * t) + 0.5f * noise.next(0.9f));
    });
}

// Compressed air let out of the brakes: bright noise, a sharp start and a long tail.
std::shared_ptr<AudioClip> makeAirBrake() {
    return render(VehicleSounds::airBrake, 1.1f, 0.6f, [noise = Noise(29), previous = 0.0f](float t) mutable {
        float n = noise.next(0.95f);
        float bright = n - previous;  // differencing tilts the noise toward the hiss
        previous = n;
        return std::min(1.0f, t / 0.012f) * std::exp(-t * 3.2f) * bright;
    });
}

// The starter's whine winding up, then the engine catching with a few firing bursts.
std::shared_ptr<AudioClip> makeStart() {
    return render(VehicleSounds::engineStart, 1.4f, 0.7f,
                  [noise = Noise(41), phase = 0.0f, firing = 0.0f](float t) mutable {
        float whine = 0.0f;
        if (t < 0.9f) {
            phase += kTwoPi * (140.0f + 160.0f * (t / 0.9f)) / kRate;
            whine = 0.35f * std::sin(phase) * std::min(1.0f, t / 0.05f);
        }
        float catchUp = t > 0.7f ? std::min(1.0f, (t - 0.7f) / 0.3f) : 0.0f;
        firing = std::fmod(firing + (20.0f + 30.0f * catchUp) / kRate, 1.0f);
        return whine + 0.6f * catchUp * knock(firing) + 0.2f * catchUp * noise.next(0.1f);
    });
}

// The engine running down after the fuel is cut.
std::shared_ptr<AudioClip> makeStop() {
    return render(VehicleSounds::engineStop, 0.9f, 0.7f, [noise = Noise(53), firing = 0.0f](float t) mutable {
        firing = std::fmod(firing + (30.0f * std::exp(-t * 2.5f) + 3.0f) / kRate, 1.0f);
        return std::exp(-t * 3.0f) * (0.6f * knock(firing) + 0.3f * noise.next(0.08f));
    });
}

// Half a second of 1.2 kHz, half a second of silence; loops.
std::shared_ptr<AudioClip> makeBeeper() {
    return render(VehicleSounds::reverseBeeper, 1.0f, 0.5f, [](float t) {
        if (t >= 0.5f) return 0.0f;
        return std::min({1.0f, t / 0.005f, (0.5f - t) / 0.005f}) * std::sin(kTwoPi * 1200.0f * t);
    });
}

// Metal and glass: low thump, wide noise burst and a ringing tail.
std::shared_ptr<AudioClip> makeCrash() {
    return render(VehicleSounds::crash, 0.8f, 0.9f, [noise = Noise(67)](float t) mutable {
        float thump = std::exp(-t * 18.0f) * std::sin(kTwoPi * 55.0f * t);
        float burst = std::exp(-t * 7.0f) * noise.next(0.7f);
        float ring = std::exp(-t * 5.0f) * 0.2f * (std::sin(kTwoPi * 1730.0f * t) + std::sin(kTwoPi * 2610.0f * t));
        return thump + burst + ring;
    });
}

}  // namespace

namespace VehicleSounds {

void registerSounds() {
    engine::Resources::registerAsset<AudioClip>(horn, [] { return makeHorn(); });
    engine::Resources::registerAsset<AudioClip>(indicatorClick, [] { return makeClick(); });
    // The buttons' click (ClickSound): the same short tick.
    engine::Resources::registerAsset<AudioClip>("Sounds/Click", [] { return makeClick(); });
    engine::Resources::registerAsset<AudioClip>(airBrake, [] { return makeAirBrake(); });
    engine::Resources::registerAsset<AudioClip>(engineStart, [] { return makeStart(); });
    engine::Resources::registerAsset<AudioClip>(engineStop, [] { return makeStop(); });
    engine::Resources::registerAsset<AudioClip>(reverseBeeper, [] { return makeBeeper(); });
    engine::Resources::registerAsset<AudioClip>(crash, [] { return makeCrash(); });
}

std::string engineLayerPath(int cylinders, int rpm) {
    return "Sounds/Vehicles/Engine" + std::to_string(cylinders) + "_" + std::to_string(rpm);
}

AudioClip* engineLayer(int cylinders, int rpm) {
    std::string path = engineLayerPath(cylinders, rpm);
    if (!engine::Resources::isRegistered(path))
        engine::Resources::registerAsset<AudioClip>(path, [path, cylinders, rpm] { return makeEngineLayer(path, cylinders, rpm); });
    return engine::Resources::load<AudioClip>(path);
}

}  // namespace VehicleSounds

namespace {
const ContentRegistration registration([] { VehicleSounds::registerSounds(); });
}  // namespace
