#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that raises `onClick` when clicked with the left button (or a finger) while interactable.
class Button : public Cloneable<Button, Selectable>, public PointerClickHandler {
public:
    const char* typeName() const override { return "Button"; }
    Event<> onClick;
    // As if clicked: raises onClick when active and interactable.
    void press();
    void onPointerClick(PointerEventData& e) override;
};

}  // namespace engine
