/*
 * Switches lamp groups on change only, with AutoNightLight feeding in the comparison of the sun
 * level with its threshold.
 */
#include "environment/sky/NightLightSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/Light.h"
#include "environment/sky/CelestialLight.h"

void NightLightSwitch::start() {
    light_ = getComponent<engine::Light>();
    started_ = true;
    // On and then off: whatever the template left showing ends dark.
    on_ = false;
    // on_ was cleared just before, so neither call is skipped as a repeat. A state set before
    // start is lost here.
    setOn(true);
    setOn(false);
}

void NightLightSwitch::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    apply();
}

void NightLightSwitch::apply() {
    if (!started_) light_ = getComponent<engine::Light>();
    for (auto& r : os)
        if (engine::GameObject* o = r.get()) o->setActive(on_);
    if (auto* l = light_.get()) l->setEnabled(on_);
}

void AutoNightLight::start() {
    if (!light.get()) light = getComponent<NightLightSwitch>();
    // Drawn once per lamp; the defaults give 0.15 to 0.35.
    threshold_ = engine::Random::range(tolerance - toleranceVar, tolerance + toleranceVar);
}

void AutoNightLight::slicedUpdate() {
    if (auto* s = light.get()) s->setOn(CelestialLight::getSunLevel() < threshold_);
}
