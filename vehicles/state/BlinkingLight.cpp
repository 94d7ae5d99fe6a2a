#include "vehicles/state/BlinkingLight.h"

#include <cmath>

#include "core/persistence/ObjectStateStore.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"

void BlinkingLight::show(bool lit) {
    if (ObjectStateStore* s = store_.get(); s && !lightState.empty()) s->setBool(lightState, lit);
    if (engine::Light* l = light.get(); l && l->enabled() != lit) l->setEnabled(lit);
}

void BlinkingLight::update() {
    isOn = isStateOn();
    if (!isOn) {
        show(false);
        blinkTime = 0.0f;
        return;
    }
    blinkTime += engine::Time::deltaTime();
    // A period of zero (or a bad one) keeps the lamp lit rather than dividing by it.
    bool lit = !(interval > 0.0f) || std::fmod(blinkTime, 2.0f * interval) < interval;
    show(lit);
}
