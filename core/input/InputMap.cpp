/*
 * Keeps key bindings, axes and virtual values by name and answers queries about them for the
 * current frame. Queries that need device state go through frame(), which samples once per frame
 * number and settles the virtual release flags in the same step. Values flow from a binding's
 * sources through value() into the two halves of an axis, then through compose() and smooth().
 */
#include "core/input/InputMap.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

KeyBinding& InputMap::registerKeyBinding(std::string_view name, SourcePtr primary, SourcePtr secondary,
                                         SourcePtr third) {
    auto it = keyBindings_.find(name);
    if (it == keyBindings_.end())
        it = keyBindings_.emplace(std::string(name), std::make_unique<KeyBinding>(std::string(name))).first;
    it->second->setSources(std::move(primary), std::move(secondary), std::move(third));
    return *it->second;
}

AxisBinding& InputMap::registerAxis(std::string_view name, KeyBinding& positive, KeyBinding& negative) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), std::make_unique<AxisBinding>(std::string(name))).first;
    // The axis keeps addresses and owns neither binding. Registering a key binding again changes
    // that object in place, so an axis built on it reads the new sources.
    it->second->positive = &positive;
    it->second->negative = &negative;
    return *it->second;
}

KeyBinding* InputMap::findKeyBinding(std::string_view name) {
    auto it = keyBindings_.find(name);
    return it == keyBindings_.end() ? nullptr : it->second.get();
}

AxisBinding* InputMap::findAxis(std::string_view name) {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : it->second.get();
}

void InputMap::setVirtualValue(std::string_view name, float value) {
    frame();  // a change belongs to the frame it is made in, after that frame's sample
    auto it = virtuals_.find(name);
    if (it == virtuals_.end()) it = virtuals_.emplace(std::string(name), Virtual{}).first;
    it->second.value = value;
    // Remembers a raise that is undone before the next sample: set to 1 and then to 0 within one
    // frame, the value ends at 0, yet the next sample still reports a release.
    if (value > 0.0f) it->second.raisedSinceSample = true;
}

float InputMap::virtualValue(std::string_view name) const {
    auto it = virtuals_.find(name);
    return it == virtuals_.end() ? 0.0f : it->second.value;
}

bool InputMap::virtualReleased(std::string_view name) {
    frame();
    auto it = virtuals_.find(name);
    return it != virtuals_.end() && it->second.released;
}

const InputFrame& InputMap::frame() {
    int now = engine::Time::frameCount();
    if (frame_.frame != now) {
        frame_.sample(now);
        for (auto& [name, v] : virtuals_) {
            // Has to run before the two assignments below, which overwrite the history it reads.
            v.released = (v.aboveAtSample || v.raisedSinceSample) && !(v.value > 0.0f);
            v.aboveAtSample = v.value > 0.0f;
            v.raisedSinceSample = false;
        }
    }
    return frame_;
}

float InputMap::value(const KeyBinding& binding) {
    return std::max({0.0f, virtualValue(binding.name()), binding.heldValue(frame())});
}

float InputMap::axisValue(const AxisBinding& axis) {
    float p = axis.positive ? value(*axis.positive) : 0.0f;
    float n = axis.negative ? value(*axis.negative) : 0.0f;
    return axis.compose(p, n);
}

float InputMap::smoothedAxisValue(AxisBinding& axis) {
    // Asking again at an unchanged time gives a zero step, so the smoothed value stays put.
    return axis.smooth(axisValue(axis), engine::Time::unscaledTimeAsDouble());
}

SourcePtr InputMap::pressedSource(float axisThreshold) {
    return InputSource::fromActiveInput(engine::Input::activeInput(axisThreshold));
}
