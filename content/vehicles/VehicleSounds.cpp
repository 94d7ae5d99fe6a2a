#include "content/vehicles/VehicleSounds.h"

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

std::vector<float> samplesFor(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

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

void normalise(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : s) v *= peak / m;
}

std::shared_ptr<AudioClip> clip(const std::string& name, std::vector<float> s) {
    return AudioClip::create(name, std::move(s), 1, kRate);
}

// A diesel at constant speed: the firing pulses (cylinders / 2 per turn) as a train of decaying
// knocks, their harmonics, and low-passed noise breathing with the firing. One second long at a
// whole number of firing cycles, so it loops without a click.
std::shared_ptr<AudioClip> makeEngineLayer(const std::string& name, int cylinders, int rpm) {
    float firing = std::max(1.0f, std::round(static_cast<float>(rpm) / 60.0f * static_cast<float>(cylinders) / 2.0f));
    auto s = samplesFor(1.0f);
    Noise noise(static_cast<uint32_t>(cylinders * 7919 + rpm));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float phase = std::fmod(t * firing, 1.0f);
        float knock = std::exp(-phase * 9.0f) * std::sin(kTwoPi * phase * 3.0f);
        float tone = 0.5f * std::sin(kTwoPi * firing * t) + 0.25f * std::sin(kTwoPi * 2.0f * firing * t + 0.6f) +
                     0.12f * std::sin(kTwoPi * 0.5f * firing * t + 1.3f);
        float breath = noise.next(0.08f) * (0.6f + 0.4f * std::exp(-phase * 5.0f));
        s[i] = 0.55f * knock + 0.35f * tone + 0.5f * breath;
    }
    normalise(s, 0.8f);
    return clip(name, std::move(s));
}

// Two-tone air horn: sawtooth-like tones with odd and even harmonics, a loop of one second.
std::shared_ptr<AudioClip> makeHorn() {
    auto s = samplesFor(1.0f);
    const float tones[] = {277.0f, 349.0f};
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate, v = 0.0f;
        for (float f : tones)
            for (int k = 1; k <= 6; ++k) v += std::sin(kTwoPi * f * static_cast<float>(k) * t) / static_cast<float>(k);
        s[i] = v;
    }
    normalise(s, 0.7f);
    return clip(VehicleSounds::horn, std::move(s));
}

// The relay's tick: a short ring at 2.2 kHz over a burst of noise.
std::shared_ptr<AudioClip> makeClick() {
    auto s = samplesFor(0.06f);
    Noise noise(17);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::exp(-t * 140.0f);
        s[i] = env * (0.7f * std::sin(kTwoPi * 2200.0f * t) + 0.5f * noise.next(0.9f));
    }
    normalise(s, 0.6f);
    return clip(VehicleSounds::indicatorClick, std::move(s));
}

// Compressed air let out of the brakes: bright noise, a sharp start and a long tail.
std::shared_ptr<AudioClip> makeAirBrake() {
    auto s = samplesFor(1.1f);
    Noise noise(29);
    float previous = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float n = noise.next(0.95f);
        float bright = n - previous;  // differencing tilts the noise toward the hiss
        previous = n;
        float env = std::min(1.0f, t / 0.012f) * std::exp(-t * 3.2f);
        s[i] = env * bright;
    }
    normalise(s, 0.6f);
    return clip(VehicleSounds::airBrake, std::move(s));
}

// The starter's whine winding up, then the engine catching with a few firing bursts.
std::shared_ptr<AudioClip> makeStart() {
    auto s = samplesFor(1.4f);
    Noise noise(41);
    float phase = 0.0f, firing = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float whine = 0.0f;
        if (t < 0.9f) {
            float f = 140.0f + 160.0f * (t / 0.9f);
            phase += kTwoPi * f / kRate;
            whine = 0.35f * std::sin(phase) * std::min(1.0f, t / 0.05f);
        }
        float catchUp = t > 0.7f ? std::min(1.0f, (t - 0.7f) / 0.3f) : 0.0f;
        firing = std::fmod(firing + (20.0f + 30.0f * catchUp) / kRate, 1.0f);
        float knock = catchUp * std::exp(-firing * 8.0f) * std::sin(kTwoPi * firing * 3.0f);
        s[i] = whine + 0.6f * knock + 0.2f * catchUp * noise.next(0.1f);
    }
    normalise(s, 0.7f);
    return clip(VehicleSounds::engineStart, std::move(s));
}

// The engine running down after the fuel is cut.
std::shared_ptr<AudioClip> makeStop() {
    auto s = samplesFor(0.9f);
    Noise noise(53);
    float firing = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float rate = 30.0f * std::exp(-t * 2.5f) + 3.0f;
        firing = std::fmod(firing + rate / kRate, 1.0f);
        float env = std::exp(-t * 3.0f);
        s[i] = env * (0.6f * std::exp(-firing * 8.0f) * std::sin(kTwoPi * firing * 3.0f) + 0.3f * noise.next(0.08f));
    }
    normalise(s, 0.7f);
    return clip(VehicleSounds::engineStop, std::move(s));
}

// Half a second of 1.2 kHz, half a second of silence; loops.
std::shared_ptr<AudioClip> makeBeeper() {
    auto s = samplesFor(1.0f);
    for (size_t i = 0; i < s.size() / 2; ++i) {
        float t = static_cast<float>(i) / kRate;
        float edge = std::min({1.0f, t / 0.005f, (0.5f - t) / 0.005f});
        s[i] = 0.5f * edge * std::sin(kTwoPi * 1200.0f * t);
    }
    return clip(VehicleSounds::reverseBeeper, std::move(s));
}

// Metal and glass: low thump, wide noise burst and a ringing tail.
std::shared_ptr<AudioClip> makeCrash() {
    auto s = samplesFor(0.8f);
    Noise noise(67);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float thump = std::exp(-t * 18.0f) * std::sin(kTwoPi * 55.0f * t);
        float burst = std::exp(-t * 7.0f) * noise.next(0.7f);
        float ring = std::exp(-t * 5.0f) * 0.2f * (std::sin(kTwoPi * 1730.0f * t) + std::sin(kTwoPi * 2610.0f * t));
        s[i] = thump + burst + ring;
    }
    normalise(s, 0.9f);
    return clip(VehicleSounds::crash, std::move(s));
}

}  // namespace

namespace VehicleSounds {

void registerSounds() {
    engine::Resources::registerAsset<AudioClip>(horn, [] { return makeHorn(); });
    engine::Resources::registerAsset<AudioClip>(indicatorClick, [] { return makeClick(); });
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
