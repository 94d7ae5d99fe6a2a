/*
 * Combines the three sources of a binding into one value or edge, and two such values into a
 * tuned, smoothed axis. Reading a binding changes nothing, while smooth() advances state kept in
 * the axis.
 */
#include "core/input/KeyBinding.h"

#include <algorithm>
#include <cmath>

KeyBinding::KeyBinding(std::string name) : name_(std::move(name)) {
    // No slot is ever null, here or after setSources(), so the loops below dereference without a
    // test.
    sources_.fill(InputSource::none());
}

const SourcePtr& KeyBinding::source(int slot) const {
    return slot >= 0 && slot < slotCount ? sources_[static_cast<size_t>(slot)] : InputSource::none();
}

void KeyBinding::setSources(SourcePtr primary, SourcePtr secondary, SourcePtr third) {
    sources_ = {primary ? std::move(primary) : InputSource::none(), secondary ? std::move(secondary) : InputSource::none(),
                third ? std::move(third) : InputSource::none()};
}

float KeyBinding::heldValue(const InputFrame& frame) const {
    float v = 0.0f;
    for (const auto& s : sources_) v = std::max(v, s->held(frame));
    return v;
}

bool KeyBinding::anyDown(const InputFrame& frame) const {
    return std::any_of(sources_.begin(), sources_.end(), [&](const SourcePtr& s) { return s->down(frame) > 0.0f; });
}

bool KeyBinding::anyUp(const InputFrame& frame) const {
    return std::any_of(sources_.begin(), sources_.end(), [&](const SourcePtr& s) { return s->up(frame) > 0.0f; });
}

float AxisBinding::compose(float p, float n) const {
    float c = (p - n) * sensitivity;
    // A dead zone of 0.1 turns 0.8 into 0.7 and -0.8 into -0.7; 0.05 becomes 0 because the shift
    // may not cross zero.
    return c > 0.0f ? std::max(0.0f, c - deadzone) : std::min(0.0f, c + deadzone);
}

float AxisBinding::smooth(float target, double now) {
    auto dt = static_cast<float>(now - lastTime_);
    lastTime_ = now;
    float d = target - smoothed_;
    float sign = d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
    // From 0.2 toward 1 at speed 2 over 0.1 s the step is 0.2, giving 0.4. Limiting it to the
    // remaining distance prevents overshoot after a long gap.
    float step = std::clamp(dt * sign * speed, -std::fabs(d), std::fabs(d));
    smoothed_ = std::clamp(smoothed_ + step, -1.0f, 1.0f);
    return smoothed_;
}
