/*
 * Turns left-button pointer clicks and direct press() calls into onClick, both through one
 * active-and-interactable check.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

namespace engine {

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

void Button::onPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    press();
}

}  // namespace engine
