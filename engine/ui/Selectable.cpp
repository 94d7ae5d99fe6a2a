/*
 * Turns pointer and selection events into one visual state for a control. The event handlers
 * record flags and call refreshState(), which derives the state afresh and hands it to
 * doStateTransition() when it differs from the one last shown. Subclasses can replace the visuals
 * by overriding doStateTransition() without touching the tracking.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Members are listed by hand, so a new setting must be added here or copies lose it. The selection
// flag is left out too, and shownState_ starts at -1.
Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      PointerDownHandler(other),
      PointerUpHandler(other),
      PointerEnterHandler(other),
      PointerExitHandler(other),
      SelectHandler(other),
      DeselectHandler(other),
      transition(other.transition),
      colors(other.colors),
      interactable_(other.interactable_),
      targetGraphic_(other.targetGraphic_) {}

Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }

void Selectable::setTargetGraphic(Graphic* g) { targetGraphic_ = g; }

void Selectable::awake() {
    if (!targetGraphic_) targetGraphic_ = getComponent<Graphic>();
}

bool Selectable::isInteractable() const { return interactable_ && CanvasGroup::allowsInteraction(gameObject()); }

// The order of the tests is the priority. A press dragged off the control keeps pointerDown_ but
// shows Selected or Normal, and turns Pressed again if the pointer comes back.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::select() {
    // hasSelection_ is not set here; that waits for onSelect(). Nothing happens while a selection
    // change is already under way, so one is not nested in another.
    if (auto* es = EventSystem::current(); es && !es->alreadySelecting()) es->setSelectedGameObject(gameObject());
}

void Selectable::onPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (isInteractable()) select();
    // Recorded even when not interactable: the Disabled test comes first in
    // currentSelectionState() and hides it.
    pointerDown_ = true;
    refreshState(false);
}

void Selectable::onPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    refreshState(false);
}

void Selectable::onPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    refreshState(false);
}

void Selectable::onPointerExit(PointerEventData&) {
    pointerInside_ = false;
    refreshState(false);
}

void Selectable::onSelect(BaseEventData&) {
    hasSelection_ = true;
    refreshState(false);
}

void Selectable::onDeselect(BaseEventData&) {
    hasSelection_ = false;
    refreshState(false);
}

void Selectable::onEnable() { refreshState(true); }

void Selectable::onDisable() {
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    // -1 equals no state, so the next refresh draws whatever it finds. Normal is passed directly
    // because the derived state could be Disabled.
    shownState_ = -1;
    doStateTransition(SelectionState::Normal, true);
}

// setInteractable() does not refresh by itself; this per-frame check picks the change up.
void Selectable::update() { refreshState(false); }

void Selectable::refreshState(bool instant) {
    SelectionState s = currentSelectionState();
    if (int(s) == shownState_ && !instant) return;
    shownState_ = int(s);
    doStateTransition(s, instant);
}

void Selectable::doStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->crossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

}  // namespace engine
