/*
 * Holds an on/off state, shows it through the graphic's alpha and keeps a group informed. A toggle
 * is registered with its group while enabled; start() and set() then announce that it is on, so
 * the group can turn the others off.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

Graphic* Toggle::graphic() const { return graphic_.get(); }

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::setGraphic(Graphic* g) {
    graphic_ = g;
    showGraphic();
}

void Toggle::setGroup(ToggleGroup* g) {
    if (group_.get() == g) return;
    // A disabled toggle is not registered, so there is nothing to undo; onEnable() registers it
    // with the new group later.
    if (auto* old = group_.get(); old && isActiveAndEnabled()) old->unregisterToggle(this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->registerToggle(this);
        if (isOn_) g->notifyToggleOn(this);
    }
}

void Toggle::onEnable() {
    Selectable::onEnable();
    if (auto* g = group_.get()) g->registerToggle(this);
    showGraphic();
}

void Toggle::onDisable() {
    // The group keeps raw pointers, so the toggle has to leave its list here.
    if (auto* g = group_.get()) g->unregisterToggle(this);
    Selectable::onDisable();
}

void Toggle::start() {
    if (auto* g = group_.get(); g && isOn_) g->notifyToggleOn(this);
}

void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.get();
    // The last one on in a group that must keep one stays on.
    if (!on && g && isActiveAndEnabled() && !g->allowSwitchOff && g->activeToggles().size() <= 1) return;
    // Set before the group is told, so listeners of the toggles being turned off already see this
    // one on. Its own event comes last.
    isOn_ = on;
    if (on && g && isActiveAndEnabled()) g->notifyToggleOn(this, notify);
    showGraphic();
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::showGraphic() {
    if (auto* g = graphic_.get()) g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::onPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!isOn_);
}

}  // namespace engine
