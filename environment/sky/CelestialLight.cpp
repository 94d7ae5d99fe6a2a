/*
 * Turns the clock's day fraction into a light's rotation, colour, strength and shadows. Instances
 * register in the static `sun` and `moon`, through which the static queries read both lights back.
 * The sun's step also publishes the combined colour and sets the fog, using the moon's light as
 * its latest step left it.
 */
#include "environment/sky/CelestialLight.h"

#include <cmath>

#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/math/Mathf.h"
#include "engine/render/Shader.h"
#include "environment/GameClock.h"

using engine::Color;
using engine::Vector4;

namespace {
// A missing instance, a missing light and a disabled light all count as dark.
bool lit(const CelestialLight* c) {
    engine::Light* l = c ? c->light() : nullptr;
    return l && l->isActiveAndEnabled();
}
}  // namespace

// A later instance of the same kind takes over the static pointer. capture must come before
// setSun, as it finds the light.
void CelestialLight::awake() {
    (isMoon ? moon : sun) = this;
    capture();
    if (!isMoon) engine::RenderSettings::setSun(light_.get());
}

// Each pointer is compared first, so an instance that was replaced does not clear its successor.
void CelestialLight::onDestroy() {
    if (!isMoon && light_.get() && engine::RenderSettings::sun() == light_.get()) engine::RenderSettings::setSun(nullptr);
    if (sun == this) sun = nullptr;
    if (moon == this) moon = nullptr;
}

// Runs once only: step overwrites rotation, intensity and flare, and a second reading would take
// those results for the starting values.
void CelestialLight::capture() {
    if (captured_) return;
    captured_ = true;
    startRotation_ = transform()->rotation();
    light_ = getComponent<engine::Light>();
    if (auto* l = light_.get()) {
        baseIntensity_ = l->intensity();
        startFlare_ = l->flare();
    }
}

void CelestialLight::start() {
    capture();
    step(GameClock::instance ? GameClock::instance->getDayFraction() : GameClock::startTime / 24.0);
}

void CelestialLight::update() {
    if (!GameUtils::everyNthFrame(phase_, 4)) return;
    step(GameClock::instance ? GameClock::instance->getDayFraction() : GameClock::startTime / 24.0);
}

// Shifts by half a day and wraps: 0.75 (18:00) becomes 1.25, then 0.25. The range test at the end
// turns NaN into 0.
float CelestialLight::gradientTime(double dayFraction) {
    double t = dayFraction + 0.5;
    t -= std::floor(t);
    return t >= 0.0 && t < 1.0 ? float(t) : 0.0f;
}

void CelestialLight::step(double dayFraction) {
    capture();
    float t = gradientTime(dayFraction);
    float intensity = intensities.evaluate(t).a * baseIntensity_ * factor;
    // Built from the start rotation each time, so no error adds up; t = 0.25 turns the light 90
    // degrees.
    transform()->setRotation(engine::Quaternion::angleAxis(t * 360.0f, axis) * startRotation_);
    if (auto* l = light_.get()) {
        // Clearing `active` also takes this light out of the combined colour and the sun level,
        // through lit().
        l->setEnabled(active && intensity >= 0.0f);
        l->setIntensity(intensity);
        l->setShadowStrength(shadows.evaluate(t).a * shadowFactor);
        Color c = colors.evaluate(t);
        l->setColor(c.withAlpha(1.0f));
        l->setFlare(lensFlare ? startFlare_ : nullptr);
    }
    if (isMoon) {
        engine::Shader::setGlobalVector("_MoonDir", Vector4(-transform()->forward(), 1.0f));
    } else {
        // Reads the lights back, so it must follow the changes to this light above.
        Color c = combinedLightColor();
        engine::Shader::setGlobalColor("_SunColor", c);
        engine::Shader::setGlobalFloat("_SunGrayscale", c.grayscale());
        engine::Shader::setGlobalVector("_SunPos", sunDirection());
        // Distant ground fades into the sky's horizon; a dim (overcast) sun greys it.
        Color fog = horizonColor(sunDirection().y);
        float grey = fog.grayscale();
        float k = engine::Mathf::clamp01(factor);
        // A factor of 0.6 mixes 60% sky colour with 40% of a darker, slightly blue grey; factors
        // above 1 count as 1.
        fog = Color(grey, grey, grey * 1.04f) * (1.0f - k) * 0.85f + fog * k;
        engine::RenderSettings::setFog(true);
        engine::RenderSettings::setFogColor(fog.withAlpha(1.0f));
    }
}

// Blends night blue into day blue and adds a warm band strongest near the horizon. At height 0.05,
// day is 0.5, night 0 and twilight about 0.57, so red is 0.315 + 0.257, about 0.57.
Color CelestialLight::horizonColor(float sunHeight) {
    using engine::Mathf;
    float day = Mathf::smoothStep(0.0f, 1.0f, Mathf::inverseLerp(-0.15f, 0.25f, sunHeight));
    float night = 1.0f - Mathf::smoothStep(0.0f, 1.0f, Mathf::inverseLerp(-0.25f, 0.02f, sunHeight));
    float twilight = std::exp(-std::fabs(sunHeight + 0.03f) * 7.0f) * (1.0f - night * 0.7f);
    Color c = Color::lerpUnclamped(Color(0.030f, 0.045f, 0.085f), Color(0.60f, 0.73f, 0.88f), day);
    // Half the warm band: the fog is seen all around, not only towards the sun.
    c = c + Color(1.0f, 0.40f, 0.13f) * (twilight * 0.45f);
    return c.withAlpha(1.0f);
}

Vector4 CelestialLight::sunDirection() {
    if (!sun || !sun->transform()) return {0, -1, 0, 1};
    return Vector4(-sun->transform()->forward(), 1.0f);
}

Color CelestialLight::combinedLightColor() {
    if (!sun) return Color::white();
    Color c = Color::black();
    for (CelestialLight* l : {sun, moon})
        if (lit(l)) c = c + l->light()->color() * l->light()->intensity();
    c.a = 1.0f;
    return c;
}

// Without a registered sun the moon is not counted either.
float CelestialLight::getSunLevel() {
    if (!sun) return 0.0f;
    float level = 0.0f;
    for (CelestialLight* l : {sun, moon})
        if (lit(l)) level += l->light()->intensity() * l->light()->color().grayscale();
    return level;
}

engine::Light* CelestialLight::light() const { return light_.get(); }
