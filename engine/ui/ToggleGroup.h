#pragma once
#include <vector>
#include "engine/core/Behaviour.h"

namespace engine {

class Toggle;

// At most one of its toggles is on; with `allowSwitchOff` false exactly one is (the first enabled
// toggle is turned on when none is, and clicking the one that is on keeps it on).
class ToggleGroup : public Cloneable<ToggleGroup> {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : Cloneable(other), allowSwitchOff(other.allowSwitchOff) {}
    const char* typeName() const override { return "ToggleGroup"; }

    bool allowSwitchOff = false;

    void registerToggle(Toggle* t);
    void unregisterToggle(Toggle* t);
    // Turns off every other toggle (with notification).
    void notifyToggleOn(Toggle* t, bool notify = true);
    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    void setAllTogglesOff(bool notify = true);
    // With switch-off not allowed and none on: the first one is turned on.
    void ensureValidState();

protected:
    void start() override { ensureValidState(); }

private:
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
