#include "vehicles/parts/WheelSpray.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/unit/VehicleHost.h"

using namespace engine;

void WheelSpray::start() {
    particles_ = getComponent<ParticleSystem>();
    if (ParticleSystem* p = particles_.get()) baseRate_ = p->emission.rateOverTime;
}

void WheelSpray::update() {
    ParticleSystem* p = particles_.get();
    if (!p) return;
    if (!wheel)
        if (auto* owner = getComponentInParent<SuspendedWheel>(true)) wheel = owner->collider;
    WheelCollider* w = wheel.get();
    WheelHit hit;
    if (!w || !w->getGroundHit(hit)) {
        p->emission.rateOverTimeMultiplier = 0.0f;
        return;
    }
    // Rolling backwards throws no spray rather than a negative rate.
    float f = std::clamp(w->rpm() / 1000.0f, 0.0f, 1.0f);
    float wetness = std::clamp(host<VehicleHost>().roadWetness(), 0.0f, 1.0f);
    // The emitter's own rate stays the base rate; the multiplier carries wheel speed and wetness.
    p->emission.rateOverTimeMultiplier = f * wetness;
    transform()->setPosition(hit.point);
    transform()->setRight(w->transform()->right());
}
