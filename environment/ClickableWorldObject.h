#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "editor/EditorPointerSelection.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Collider;
}

// A world object that works like a button (the workshop's parts, the editor's objects): hovered
// and dragged through the pointer selection, selected by a click that did not end a drag, and
// then the camera glides to a viewpoint in front of it.
class ClickableWorldObject : public engine::Cloneable<ClickableWorldObject>,
                             public PointerFocusTarget,
                             public engine::PointerEnterHandler,
                             public engine::PointerExitHandler,
                             public engine::PointerDownHandler,
                             public engine::PointerUpHandler,
                             public engine::PointerClickHandler,
                             public engine::DragHandler,
                             public engine::EndDragHandler,
                             public engine::ScrollHandler {
public:
    // None: the first collider among the object's children.
    engine::Ref<engine::Collider> collider;
    bool view = true;
    // The eye point in the object's right, up and forward axes.
    engine::Vector3 viewOffset{0, 0, 1};

    const char* typeName() const override { return "ClickableWorldObject"; }

    // The eye and where it looks for the current pose.
    engine::Vector3 viewPoint() const;
    void focusView() override;
    void unfocusView() override;

    void start() override;
    void onPointerEnter(engine::PointerEventData&) override;
    void onPointerExit(engine::PointerEventData&) override;
    void onPointerDown(engine::PointerEventData&) override {}
    void onPointerUp(engine::PointerEventData&) override {}
    void onPointerClick(engine::PointerEventData&) override;
    void onDrag(engine::PointerEventData&) override;
    void onEndDrag(engine::PointerEventData&) override;
    void onScroll(engine::PointerEventData&) override {}
};
