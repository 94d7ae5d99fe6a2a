/*
 * Moves an object between its rest pose and an offset pose as travel_ runs from 0 to 1. start()
 * records the rest pose, and every step computes from it rather than from the current pose, so
 * errors do not add up.
 */
#include "world/components/TriggeredMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "career/PlaceTrigger.h"
#include "core/tutorial/TutorialHost.h"

bool TriggeredMover::triggered() const {
    return trigger && PlaceTrigger::triggered(trigger.get(), false);
}

void TriggeredMover::start() {
    restPosition_ = transform()->localPosition();
    restRotation_ = transform()->localRotation();
    // Starts open and closes, unless something already stands inside (see settle).
    travel_ = 1.0f;
    direction_ = -1;
    step();
    startCoroutine(settle());
}

engine::Coroutine TriggeredMover::settle() {
    co_await engine::nextFrame();
    if (triggered()) {
        // From here step() opens it again from zero while the trigger fires, unless the tutorial
        // is running.
        travel_ = 0.0f;
        direction_ = -1;
    }
}

void TriggeredMover::update() { step(); }

void TriggeredMover::step() {
    float dt = engine::Time::deltaTime();
    if (triggered() && !TutorialHost::running()) {
        timer_ = 0.0f;
        direction_ = 1;
    } else {
        // Until the wait has passed direction_ keeps its value, so a half-open gate goes on
        // opening after the trigger stops.
        timer_ += dt;
        if (timer_ > wait) direction_ = -1;
    }
    for (const auto& o : showActive)
        if (o) o->setActive(direction_ > 0);
    for (const auto& o : showDisable)
        if (o) o->setActive(direction_ < 1);
    // At speed 0.5 a step of 0.02 s adds 0.01, so full travel takes 2 s.
    travel_ = engine::Mathf::clamp01(travel_ + static_cast<float>(direction_) * speed * dt);
    transform()->setLocalPositionAndRotation(restPosition_ + move * travel_,
                                             restRotation_ * engine::Quaternion::euler(rotate * travel_));
}
