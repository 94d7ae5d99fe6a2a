// Synthesised ambient loops of the open map and the placed emitters that play them: wind over the
// hills and birdsong at the woods' edges. Each clip's seam is cross-faded, so it repeats without a
// click.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/ContentRegistration.h"
#include "content/world/WorldContent.h"
#include "content/world/WorldKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "world/objects/WorldObject.h"

using namespace engine;

namespace {
constexpr int rate = 22050;
constexpr float twoPi = 2.0f * Mathf::PI;
constexpr const char* windPath = "Sounds/Ambient/Wind";
constexpr const char* birdsPath = "Sounds/Ambient/Birds";

// Cross-fades the last `fade` seconds into the first and drops them, so the loop's last sample leads
// into its first as any two neighbours do; then scales to the peak.
std::shared_ptr<AudioClip> finish(const char* name, std::vector<float> s, float peak, float fade) {
    const std::size_t n = std::min(s.size() / 2, static_cast<std::size_t>(fade * rate));
    const std::size_t kept = s.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        float t = float(i) / float(n);
        s[i] = s[i] * t + s[kept + i] * (1.0f - t);
    }
    s.resize(kept);
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : s) v *= peak / m;
    return AudioClip::create(name, std::move(s), 1, rate);
}

// Low-passed noise whose cut-off and loudness drift slowly: gusts.
std::shared_ptr<AudioClip> makeWind() {
    Random::State rnd(4242u);
    std::vector<float> s(static_cast<std::size_t>(8 * rate));
    float lp = 0.0f, lp2 = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(rate);
        float gust = 0.55f + 0.3f * std::sin(twoPi * t / 8.0f) + 0.15f * std::sin(twoPi * t * 3.0f / 8.0f + 1.1f);
        float k = 0.01f + 0.03f * gust;
        lp += (rnd.range(-1.0f, 1.0f) - lp) * k;
        lp2 += (lp - lp2) * k;
        s[i] = lp2 * gust;
    }
    return finish(windPath, std::move(s), 0.5f, 0.5f);
}

// Short rising and falling chirps at random times over a faint leafy rustle.
std::shared_ptr<AudioClip> makeBirds() {
    Random::State rnd(777u);
    std::vector<float> s(static_cast<std::size_t>(6 * rate));
    float lp = 0.0f;
    for (float& v : s) {
        lp += (rnd.range(-1.0f, 1.0f) - lp) * 0.05f;
        v = 0.05f * lp;
    }
    for (int c = 0; c < 14; ++c) {
        const float start = rnd.range(0.1f, 5.5f), length = rnd.range(0.06f, 0.16f);
        const float f0 = rnd.range(2200.0f, 3400.0f), sweep = rnd.range(-900.0f, 1400.0f);
        const std::size_t a = static_cast<std::size_t>(start * rate), n = static_cast<std::size_t>(length * rate);
        float phase = 0.0f;
        for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
            float u = float(i) / float(n);
            phase += twoPi * (f0 + sweep * u) / float(rate);
            s[a + i] += std::sin(u * Mathf::PI) * 0.4f * std::sin(phase);
        }
    }
    return finish(birdsPath, std::move(s), 0.4f, 0.3f);
}

GameObject* emitter(const char* uid, const char* clip, float volume, float maxDistance) {
    GameObject* g = nullptr;
    WorldKit::root(uid, g);
    auto* source = g->addComponent<AudioSource>();
    source->setClip(Resources::load<AudioClip>(clip));
    source->setLoop(true);
    source->setPlayOnAwake(true);
    source->setVolume(volume);
    source->setSpatialBlend(1.0f);
    source->setMinDistance(10.0f);
    source->setMaxDistance(maxDistance);
    return g;
}

void registerAmbientSounds() {
    Resources::registerAsset<AudioClip>(windPath, [] { return makeWind(); });
    Resources::registerAsset<AudioClip>(birdsPath, [] { return makeBirds(); });
}

const ContentRegistration ambientSounds(registerAmbientSounds);
}  // namespace

namespace WorldContent {
const std::vector<Placeable>& ambience() {
    static const std::vector<Placeable> all = {
        {"AmbientWind", [] { return emitter("AmbientWind", windPath, 0.6f, 400.0f); }},
        {"AmbientBirds", [] { return emitter("AmbientBirds", birdsPath, 0.5f, 120.0f); }}};
    return all;
}
}  // namespace WorldContent
