/*
 * Polls the fatigue and refills the bar only when its step changes; press resets the meter, which
 * the next update picks up.
 */
#include "environment/SleepBar.h"

#include "career/CareerHost.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "engine/math/Mathf.h"
#include "environment/SleepMeter.h"

void SleepBar::update() {
    SleepMeter* meter = SleepMeter::instance;
    if (!meter) return;
    float fatigue = meter->getSleep();
    // Fatigue 0.37 gives step 18; the bar still receives 0.37 itself.
    int step = engine::Mathf::truncToInt(50.0f * fatigue);
    if (shownStep_ == step) return;
    shownStep_ = step;
    if (barView) barView(fatigue);
}

void SleepBar::press() {
    SleepMeter* meter = SleepMeter::instance;
    if (meter && host<AppHost>().developerMode()) meter->setSleep(0.0f);
}
