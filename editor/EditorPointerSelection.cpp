/*
 * Passes the focus from one component to another, letting go of the old view before the new one is
 * focused.
 */
#include "editor/EditorPointerSelection.h"

namespace {
PointerFocusTarget* target(engine::Component* c) { return c ? dynamic_cast<PointerFocusTarget*>(c) : nullptr; }
}  // namespace

void EditorPointerSelection::setFocused(engine::Component* o) {
    engine::Component* previous = focused_.get();
    if (previous == o) return;
    if (PointerFocusTarget* p = target(previous)) p->unfocusView();
    // Stored before focusView runs, so code called from there already sees the new focus.
    focused_ = o;
    if (PointerFocusTarget* t = target(o)) t->focusView();
}

void EditorPointerSelection::onEnable() {
    claimInstance();
    focused_ = nullptr;
}
