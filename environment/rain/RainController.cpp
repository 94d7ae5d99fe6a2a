/*
 * Each frame eases two wetness levels towards the rain intensity, moves the emitter with the main
 * camera, then feeds particles, sound and shaders. Without a main camera the whole frame is
 * skipped, easing included. `start` must read the particles' own rate before `update` overwrites
 * it, since later rates are multiples of it.
 */
#include "environment/rain/RainController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"

using engine::Vector3;

void RainController::awake() { claimInstance(); }

void RainController::onDestroy() { releaseInstance(); }

void RainController::start() {
    if (auto* p = particles.get()) baseRate_ = p->emission.rateOverTime;
}

void RainController::ease(float dt) {
    // The step shrinks with the remaining gap: factor 1, wetness 0, delay 10 and dt 0.1 add 0.01,
    // but only 0.005 once wetness is 0.5.
    wetness_ += dt / std::max(weatDelay, 1e-3f) * std::clamp(factor - wetness_, -1.0f, 1.0f);
    puddle_ += dt / std::max(puddleDelay, 1e-3f) * std::clamp(factor - puddle_, -1.0f, 1.0f);
}

void RainController::settle() {
    wetness_ = puddle_ = std::max(factor, 0.0f);
    if (auto* s = sound.get()) s->setVolume(std::clamp(factor, 0.0f, 1.0f));
}

void RainController::update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !cam->transform()) return;
    float dt = engine::Time::deltaTime();
    ease(dt);

    Vector3 camPos = cam->transform()->position();
    Vector3 pos = transform()->position();
    float wantY = camPos.y + height;
    // The emitter's height has slack: with `height` 10 and the camera at y 0, anything from 0 to
    // 20 stays put.
    if (std::fabs(pos.y - wantY) > height) pos.y = wantY;
    // The first frame has no earlier camera position, so it gets no lead.
    Vector3 moved = haveLast_ ? camPos - lastCamera_ : Vector3::zero();
    // The rain falls where the camera is heading.
    pos.x = camPos.x + 50.0f * moved.x;
    pos.z = camPos.z + 50.0f * moved.z;
    transform()->setPosition(pos);
    lastCamera_ = camPos;
    haveLast_ = true;
    Vector3 fwd = cam->transform()->forward();
    Vector3 flat(-fwd.x, 0.0f, -fwd.z);
    if (flat.sqrMagnitude() > 1e-8f) transform()->setRotation(engine::Quaternion::lookRotation(flat.normalized()));

    if (auto* p = particles.get()) p->emission.rateOverTime = factor * baseRate_;
    if (auto* s = sound.get()) {
        s->setVolume(std::clamp(s->volume() + (factor - s->volume()) * dt, 0.0f, 1.0f));
        if (s->volume() > 0.01f && !s->isPlaying()) s->play();
    }
    engine::Shader::setGlobalFloat("weat", wetness_);
    engine::Shader::setGlobalFloat("puddle", puddle_);
}
