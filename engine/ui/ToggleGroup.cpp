/*
 * Keeps a list of enabled toggles and enforces that one at a time is on. Toggles add and remove
 * themselves, and the list stays in registration order, which decides the one ensureValidState()
 * picks.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::registerToggle(Toggle* t) {
    // Registering twice is harmless: duplicates are ignored.
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::unregisterToggle(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::notifyToggleOn(Toggle* t, bool notify) {
    // Copy: a listener may change the group.
    auto list = toggles_;
    for (Toggle* other : list) {
        if (other == t || !other->isOn_) continue;
        // Written directly instead of through Toggle::set(), so its keep-one check is not
        // consulted.
        other->isOn_ = false;
        other->showGraphic();
        if (notify) other->onValueChanged.invoke(false);
    }
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    bool old = allowSwitchOff;
    // Lifted for the loop, since Toggle::set() would otherwise refuse to turn off the last one;
    // the old setting is restored afterwards.
    allowSwitchOff = true;
    auto list = toggles_;
    for (Toggle* t : list) notify ? t->setIsOn(false) : t->setIsOnWithoutNotify(false);
    allowSwitchOff = old;
}

void ToggleGroup::ensureValidState() {
    if (allowSwitchOff || anyTogglesOn() || toggles_.empty()) return;
    toggles_.front()->setIsOn(true);
}

}  // namespace engine
