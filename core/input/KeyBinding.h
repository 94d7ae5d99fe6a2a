#pragma once
#include <array>
#include <string>

#include "core/input/InputSource.h"

// A named set of exactly three input sources (primary, secondary, third). An empty slot holds the
// key "None" without modifiers, which is never active. Values are read through the InputMap, which
// adds the binding's virtual value.
class KeyBinding {
public:
    static constexpr int slotCount = 3;
    enum Slot { Primary = 0, Secondary = 1, Third = 2 };

    explicit KeyBinding(std::string name);
    const std::string& name() const { return name_; }

    // Never null.
    const SourcePtr& source(int slot) const;
    const SourcePtr& primary() const { return sources_[Primary]; }
    const SourcePtr& secondary() const { return sources_[Secondary]; }
    const SourcePtr& third() const { return sources_[Third]; }
    // Null sources become the key "None".
    void setSources(SourcePtr primary, SourcePtr secondary, SourcePtr third = nullptr);

    // Over the three sources, in non-exact modifier mode: the largest held value (at least 0), and
    // whether one of them went down or up in this frame.
    float heldValue(const InputFrame& frame) const;
    bool anyDown(const InputFrame& frame) const;
    bool anyUp(const InputFrame& frame) const;

private:
    std::string name_;
    std::array<SourcePtr, slotCount> sources_;
};

// A named axis driven by a positive and a negative key binding (registered as name + "+" and
// name + "-"), tuned by sensitivity, dead zone and speed, with the state of its smoothed value.
class AxisBinding {
public:
    explicit AxisBinding(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // The bindings live in the InputMap that registered the axis.
    KeyBinding* positive = nullptr;
    KeyBinding* negative = nullptr;
    float sensitivity = 1.0f;
    float deadzone = 0.0f;
    // Units per second at which the smoothed value follows the raw one.
    float speed = 1.0f;

    // From the two halves' values p and n: (p - n) x sensitivity, moved toward zero by the dead zone.
    float compose(float p, float n) const;
    // Moves the smoothed value toward `target` at `speed` units per second of (unscaled) time since
    // the last smoothed query, without overshooting, within -1..1; returns it.
    float smooth(float target, double now);
    float smoothedValue() const { return smoothed_; }

private:
    std::string name_;
    float smoothed_ = 0.0f;
    double lastTime_ = 0.0;
};
