// The sky and weather of a played map ("Environment/World"): the sun and moon with their colours
// over the day, the cloud sky camera, the weather and its rain, the light-pool projector and the
// quality manager with its two level tables.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/environment/EnvironmentContent.h"

#include "content/ContentRegistration.h"
#include "engine/core/Layers.h"
#include "engine/render/Primitives.h"
#include "environment/sky/NightLightSwitch.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "environment/lights/LightTextureProjector.h"
#include "environment/quality/QualityManager.h"
#include "environment/rain/RainController.h"
#include "environment/sky/CelestialLight.h"
#include "environment/sky/SkyCloudRenderer.h"
#include "environment/weather/WeatherController.h"

using namespace engine;

namespace {

constexpr const char* rainSoundPath = "Sounds/Ambient/Rain";

// Only colour varies here: the two alpha keys hold alpha at 1 across the whole gradient.
Gradient colours(std::vector<GradientColorKey> keys) {
    Gradient g;
    g.setKeys(std::move(keys), {{1.0f, 0.0f}, {1.0f, 1.0f}});
    return g;
}

// The counterpart of colours(): a plain number over the day is kept in the alpha channel while the
// colour stays white.
Gradient alphas(std::vector<GradientAlphaKey> keys) {
    Gradient g;
    g.setKeys({{Color::white(), 0.0f}, {Color::white(), 1.0f}}, std::move(keys));
    return g;
}

// Gradient time: 0 noon, 0.25 18:00, 0.5 midnight, 0.75 06:00.
void configureSun(CelestialLight* c, Light* l) {
    // The first and last keys are equal, so nothing jumps when the time wraps from 1 back to 0 at
    // noon; the curves below keep the same rule. The dull red held from 0.3 to 0.7 lies where the
    // intensity is zero.
    c->colors = colours({{Color(1.0f, 0.97f, 0.9f), 0.0f},
                         {Color(1.0f, 0.9f, 0.74f), 0.16f},
                         {Color(1.0f, 0.62f, 0.36f), 0.22f},
                         {Color(0.95f, 0.38f, 0.18f), 0.255f},
                         {Color(0.5f, 0.2f, 0.15f), 0.3f},
                         {Color(0.5f, 0.2f, 0.15f), 0.7f},
                         {Color(0.95f, 0.42f, 0.22f), 0.745f},
                         {Color(1.0f, 0.66f, 0.42f), 0.78f},
                         {Color(1.0f, 0.9f, 0.76f), 0.84f},
                         {Color(1.0f, 0.97f, 0.9f), 1.0f}});
    // Time times 24 gives the hours after noon: the sun is dark from 0.27 (about 18:29) to 0.73
    // (about 05:31). At 18:00 it is still on its way down from 0.45 to 0, at about 0.26.
    c->intensities = alphas({{1.0f, 0.0f}, {0.85f, 0.18f}, {0.45f, 0.235f}, {0.0f, 0.27f},
                             {0.0f, 0.73f}, {0.45f, 0.765f}, {0.85f, 0.82f}, {1.0f, 1.0f}});
    // Shadow strength reaches zero at 0.3, later than the light's own zero at 0.27, so shadows
    // don't vanish while the sun still shines.
    c->shadows = alphas({{0.8f, 0.0f}, {0.6f, 0.25f}, {0.0f, 0.3f}, {0.0f, 0.7f}, {0.6f, 0.75f}, {0.8f, 1.0f}});
    l->setType(LightType::Directional);
    l->setIntensity(1.0f);
    l->setShadows(LightShadows::Soft);
}

void configureMoon(CelestialLight* c, Light* l) {
    c->isMoon = true;
    c->colors = colours({{Color(0.55f, 0.66f, 0.95f), 0.0f}, {Color(0.55f, 0.66f, 0.95f), 1.0f}});
    // The moon starts to brighten at 0.23, before the sun is gone at 0.27, so dusk has no unlit
    // gap; dawn overlaps the same way between 0.73 and 0.77.
    c->intensities = alphas({{0.0f, 0.0f}, {0.0f, 0.23f}, {0.8f, 0.32f}, {1.0f, 0.5f}, {0.8f, 0.68f},
                             {0.0f, 0.77f}, {0.0f, 1.0f}});
    c->shadows = alphas({{0.3f, 0.0f}, {0.3f, 1.0f}});
    l->setType(LightType::Directional);
    l->setIntensity(0.36f);
}

// A thin bright streak on a square: drawn as camera-facing quads, it reads as falling rain.
std::shared_ptr<Texture2D> rainStreak() {
    auto t = Texture2D::create(16, 64, TextureFormat::RGBA32, false);
    t->setName("RainStreak");
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 16; ++x) {
            // Distances from the texture's centre line, 0 in the middle and close to 1 at the
            // borders; the half added to each index samples pixel centres and keeps the streak
            // symmetrical.
            float dx = std::fabs((float(x) + 0.5f) / 16.0f - 0.5f) * 2.0f;
            float dy = std::fabs((float(y) + 0.5f) / 64.0f - 0.5f) * 2.0f;
            // The factor 3 empties everything beyond a third of the half width, leaving columns 5
            // to 10 of 16. Lengthwise the fade is quadratic: slow near the middle, almost nothing
            // at the tips.
            float a = Mathf::clamp01(1.0f - dx * 3.0f) * Mathf::clamp01(1.0f - dy * dy);
            t->setPixel(x, y, Color(0.8f, 0.85f, 0.95f, a * 0.4f));
        }
    t->apply();
    return t;
}

// Band-limited noise with a soft patter: a steady rain loop.
std::shared_ptr<AudioClip> makeRain() {
    constexpr int rate = 22050;
    // The fixed seed makes the loop come out the same each time it is built.
    Random::State rnd(777u);
    std::vector<float> s(size_t(6 * rate));
    float lp = 0.0f, hp = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float w = rnd.range(-1.0f, 1.0f);
        // A one-pole low-pass: each sample moves 35% of the way towards the new noise value, which
        // takes off the harshest hiss.
        lp += (w - lp) * 0.35f;
        // Subtracting a fifth of the previous output damps the low end a little and lifts the high
        // end.
        hp = lp - hp * 0.2f;
        // About 0.08% of the samples get a click, roughly 18 a second at this rate: the single
        // drops heard over the hiss.
        float drop = rnd.value() > 0.9992f ? rnd.range(0.3f, 0.8f) : 0.0f;
        s[i] = hp * 0.35f + drop;
    }
    // Half a second, 11025 samples, taken from the end of the clip to hide the loop's seam.
    const size_t fade = size_t(rate / 2);
    for (size_t i = 0; i < fade; ++i) {
        float t = float(i) / float(fade);
        // Blends the tail into the head. At i = 0 the result is purely the first tail sample, the
        // one that follows the last sample kept, so the jump from end to start is continuous.
        s[i] = s[i] * t + s[s.size() - fade + i] * (1.0f - t);
    }
    // The tail may go only after it has been blended in; 6 seconds become 5.5.
    s.resize(s.size() - fade);
    return AudioClip::create(rainSoundPath, std::move(s), 1, rate);
}

GameObject* buildEnvironment() {
    GameObject* root = GameObject::createTemplate("Environment");

    // The noon sun stands high in the south; both lights turn about the axis through the north pole
    // star's direction, so the sun rises in the east at 6:00 and sets in the west at 18:00.
    const Vector3 noonSun = Vector3(0.0f, 0.85f, -0.5f).normalized();
    // At right angles to noonSun (0.85 * 0.5 - 0.5 * 0.85 = 0), so the sun sweeps a full great
    // circle. Change one of the two vectors and the other has to follow.
    const Vector3 axis = Vector3(0.0f, 0.5f, 0.85f).normalized();
    GameObject* sun = GameObject::create("Sun", root->transform());
    // A directional light shines along its forward, so it looks from the sun towards the ground,
    // hence the minus sign.
    sun->transform()->setRotation(Quaternion::lookRotation(-noonSun, axis));
    auto* sunLight = sun->addComponent<Light>();
    auto* sunSky = sun->addComponent<CelestialLight>();
    configureSun(sunSky, sunLight);
    sunSky->axis = axis;

    // Below the horizon at noon, so half a turn later, at midnight, the moon stands high.
    const Vector3 noonMoon = Vector3(0.2f, -0.8f, 0.55f).normalized();
    GameObject* moon = GameObject::create("Moon", root->transform());
    moon->transform()->setRotation(Quaternion::lookRotation(-noonMoon, axis));
    auto* moonLight = moon->addComponent<Light>();
    auto* moonSky = moon->addComponent<CelestialLight>();
    configureMoon(moonSky, moonLight);
    moonSky->axis = axis;

    // These two materials are shared: the cloud renderer and the weather controller get the same
    // instances, so what one sets on them the other sees. Separate copies would break that link.
    auto skyMaterial = Material::create("Custom/Sky");
    skyMaterial->setName("Sky");
    auto cloudsMaterial = Material::create("Custom/Clouds");
    cloudsMaterial->setName("Clouds");

    GameObject* skyCam = GameObject::create("SkyCamera", root->transform());
    // Disabled so that it doesn't render as an ordinary camera of the frame.
    skyCam->addComponent<Camera>()->setEnabled(false);
    auto* clouds = skyCam->addComponent<SkyCloudRenderer>();
    clouds->size = 128;
    clouds->mat = skyMaterial;
    clouds->cloudsMaterial = cloudsMaterial;

    GameObject* weather = GameObject::create("Weather", root->transform());
    auto* w = weather->addComponent<WeatherController>();
    w->configure("Environment/Weather");
    w->cloudsMaterial = cloudsMaterial;
    w->skyMaterial = skyMaterial;

    // The controller turns the rain with the camera's heading; the drops fall from a child.
    GameObject* rain = GameObject::create("Rain", root->transform());
    GameObject* drops = GameObject::create("Drops", rain->transform());
    auto* ps = drops->addComponent<ParticleSystem>();
    // Lifetime and rate go together: 1800 drops a second living 1.1 seconds make about 1980 alive
    // at once, below the cap of 3000. Raise either and the cap may start to thin the rain.
    ps->main.startLifetime = 1.1f;
    ps->main.startSpeed = 14.0f;
    ps->main.startSize = 0.22f;
    ps->main.gravityModifier = 0.6f;
    ps->main.maxParticles = 3000;
    ps->emission.rateOverTime = 1800.0f;
    ps->shape.angle = 4.0f;
    ps->shape.radius = 22.0f;
    // The emission cone opens along the local forward, so forward is turned down. The up hint must
    // not be parallel to it, which is why it is the world's forward.
    drops->transform()->setLocalRotation(Quaternion::lookRotation(Vector3::down(), Vector3::forward()));
    auto* psr = drops->addComponent<ParticleSystemRenderer>();
    auto rainMat = Material::create("Mobile/Particles/Alpha Blended");
    rainMat->setTexture("_MainTex", rainStreak());
    psr->setSharedMaterial(rainMat);
    auto* rc = rain->addComponent<RainController>();
    // Starts dry: no rain factor, and below a silent source that doesn't play by itself.
    rc->factor = 0.0f;
    rc->height = 12.0f;
    rc->particles = ps;
    auto* sound = rain->addComponent<AudioSource>();
    // Resolved by path, so the clip has to be registered under the same constant, as is done at
    // the end of this namespace.
    sound->setClip(Resources::load<AudioClip>(rainSoundPath));
    sound->setLoop(true);
    sound->setVolume(0.0f);
    sound->setPlayOnAwake(false);
    rc->sound = sound;

    GameObject* lights = GameObject::create("LightProjector", root->transform());
    lights->addComponent<LightTextureProjector>();

    GameObject* quality = GameObject::create("Quality", root->transform());
    QualityManager::configureStandard(*quality->addComponent<QualityManager>());
    return root;
}

// One texture serves all light pools. The cache holds it weakly, so it lives as long as some
// material uses it and is built anew on the next call after that.
std::shared_ptr<Texture2D> softDisc() {
    static std::weak_ptr<Texture2D> kept;
    if (auto t = kept.lock()) return t;
    auto t = Texture2D::create(64, 64, TextureFormat::RGBA32, false);
    t->setName("LightPool");
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = Mathf::clamp01(1.0f - r);
            // Smoothstep: eases the linear falloff at centre and rim, so the pool shows no hard
            // edge. Halfway out 0.5 stays 0.5, while 0.25 drops to about 0.16.
            a = a * a * (3.0f - 2.0f * a);
            t->setPixel(x, y, Color(a, a, a, a));
        }
    // With repeat, filtering at the border would mix in the opposite side.
    t->setWrapMode(TextureWrapMode::Clamp);
    t->apply();
    kept = t;
    return t;
}

// Four drop images side by side for the windshield rain: each a small lens whose colours are its
// surface normal (as a normal map holds them), its alpha the drop's round, slightly stretched shape.
std::shared_ptr<Texture2D> makeRainDrops() {
    constexpr int edge = 32, images = 4;
    auto t = Texture2D::create(edge * images, edge, TextureFormat::RGBA32, false);
    t->setName("RainDrops");
    for (int k = 0; k < images; ++k) {
        float stretch = 1.0f + 0.25f * float(k);  // longer drops run faster down the glass
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x) {
                float dx = ((float(x) + 0.5f) / edge - 0.5f) * 2.0f;
                float dy = ((float(y) + 0.5f) / edge - 0.5f) * 2.0f * stretch;
                float r2 = dx * dx + dy * dy;
                // Solid up to r2 = 0.75, then a short soft rim down to 0 at r2 = 1; r2 = 0.9 gives
                // 0.4.
                float a = Mathf::clamp01((1.0f - r2) * 4.0f);
                // Height of a unit sphere above the point. The inner min keeps the root's argument
                // from going negative outside the drop.
                float nz = std::sqrt(std::max(1.0f - std::min(r2, 1.0f), 0.0f));
                // Maps -1..1 to 0..1. Dividing by stretch first keeps green in range: in the last
                // image dy reaches about 1.7, which would otherwise give 1.35.
                t->setPixel(k * edge + x, y, Color(dx * 0.5f + 0.5f, dy / stretch * 0.5f + 0.5f, nz * 0.5f + 0.5f, a));
            }
    }
    t->setWrapMode(TextureWrapMode::Clamp);
    t->apply();
    return t;
}

// Only records the builders. Loading the environment later asks for the rain clip, which is then
// made.
const ContentRegistration environment([] {
    Resources::registerTemplate("Environment/World", buildEnvironment);
    Resources::registerAsset<AudioClip>(rainSoundPath, makeRain);
});

}  // namespace

namespace EnvironmentContent {

// Cached weakly like softDisc(): the caller has to keep the pointer, or the texture is freed and
// the next call draws it again.
std::shared_ptr<Texture2D> rainDropTexture() {
    static std::weak_ptr<Texture2D> kept;
    if (auto t = kept.lock()) return t;
    auto t = makeRainDrops();
    kept = t;
    return t;
}

// Each call makes a new material, so pools can be tinted separately while sharing the disc
// texture.
std::shared_ptr<Material> lightPoolMaterial(Color color) {
    auto m = Material::create("Mobile/Particles/Additive");
    m->setName("LightPool");
    m->setTexture("_MainTex", softDisc());
    m->setColor("_TintColor", color);
    return m;
}

// The pool becomes a child of parent and is returned so that the caller can switch it, as
// addNightLamp does.
GameObject* addLightPool(Transform* parent, Vector3 centre, float width, float length, Color color) {
    // A quad lying flat (its face up, its length along the parent's forward), seen only by the light
    // projector's top-down camera.
    GameObject* pool = Primitives::createChild(parent, PrimitiveType::Quad, "LightPool", lightPoolMaterial(color), centre,
                                               Vector3(width, length, 1.0f), Quaternion::euler(90, 0, 0));
    pool->setLayer(LayerMask::nameToLayer("Light"));
    return pool;
}

// The parent's origin should be at ground level, since the pool is placed 0.1 above it whatever
// the height of head. The colour tints the pool alone; the glowing head keeps its own warm white.
void addNightLamp(GameObject* parent, Vector3 head, float headSize, float poolRadius, Color color) {
    auto glowMat = Material::create("Unlit/Color");
    glowMat->setColor("_Color", Color(1.0f, 0.93f, 0.75f, 1.0f));
    GameObject* glow = Primitives::createChild(parent->transform(), PrimitiveType::Sphere, "Glow", glowMat, head,
                                               Vector3(headSize, headSize * 0.5f, headSize), Quaternion::identity());
    // The pool's size is a full width, so the radius is doubled: radius 4 gives an 8 by 8 quad.
    GameObject* pool = addLightPool(parent->transform(), Vector3(head.x, 0.1f, head.z), poolRadius * 2.0f, poolRadius * 2.0f, color);
    auto* sw = parent->addComponent<NightLightSwitch>();
    // Glow and pool hang on one switch, which the automatic light below drives, so they go on and
    // off together.
    sw->os = {glow, pool};
    auto* autoLight = parent->addComponent<AutoNightLight>();
    autoLight->light = sw;
    // Above the moonlit night's level, so that street lamps burn all night.
    autoLight->tolerance = 0.45f;
}

}  // namespace EnvironmentContent
