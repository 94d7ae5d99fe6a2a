#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/input/KeyBinding.h"

// The key-mapping layer under the input manager: key bindings and axes by name, the table of
// virtual values that on-screen controls write, and the per-frame sample the sources read. Frame
// thread only.
//
// The virtual value stored under a key binding's own name takes part in that binding's value, so an
// on-screen control holding "Horn" at 1 or "Steer+" at 0.5 acts like a key. Absent names count as 0.
class InputMap {
public:
    InputMap() = default;
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    // Registering under a name already registered replaces the sources (or the two halves) and keeps
    // the other fields: an axis keeps its tuning and smoothed value. References stay valid for the
    // life of the map.
    KeyBinding& registerKeyBinding(std::string_view name, SourcePtr primary, SourcePtr secondary,
                                   SourcePtr third = nullptr);
    AxisBinding& registerAxis(std::string_view name, KeyBinding& positive, KeyBinding& negative);
    KeyBinding* findKeyBinding(std::string_view name);
    AxisBinding* findAxis(std::string_view name);

    void setVirtualValue(std::string_view name, float value);
    float virtualValue(std::string_view name) const;
    // Whether the virtual value fell to 0 or below since the previous frame, having been above 0 at
    // the previous frame or at some moment since (a one-frame tap counts): true in one frame only.
    bool virtualReleased(std::string_view name);

    // The sample of the current frame, taken at the first query of each frame.
    const InputFrame& frame();

    // Largest of 0, the binding's virtual value and its sources' held values.
    float value(const KeyBinding& binding);
    bool wentDown(const KeyBinding& binding) { return binding.anyDown(frame()); }
    bool wentUp(const KeyBinding& binding) { return binding.anyUp(frame()); }
    // The axis's raw value and its smoothed value (unscaled time).
    float axisValue(const AxisBinding& axis);
    float smoothedAxisValue(AxisBinding& axis);

    // The input being pressed now, without modifiers: joystick axes past `axisThreshold` from rest,
    // joystick buttons, mouse buttons and wheel, then keys. Null when nothing is pressed.
    SourcePtr pressedSource(float axisThreshold = InputSource::pressThreshold);
    // Whether the source went down in this frame (non-exact modifier mode).
    bool wentDown(const InputSource& source) { return source.down(frame()) > 0.0f; }

private:
    struct Virtual {
        float value = 0.0f;
        bool aboveAtSample = false;    // above 0 when the current frame was sampled
        bool raisedSinceSample = false;
        bool released = false;         // fell in the frame before the current sample
    };

    std::map<std::string, std::unique_ptr<KeyBinding>, std::less<>> keyBindings_;
    std::map<std::string, std::unique_ptr<AxisBinding>, std::less<>> axes_;
    std::map<std::string, Virtual, std::less<>> virtuals_;
    InputFrame frame_;
};
