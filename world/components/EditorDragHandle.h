#pragma once
#include <functional>

#include "editor/EditorElement.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class PointerEventData;
}

// The world editor's handle that drags a landmark point over the ground. Drags with a secondary
// button, and every drag while the editor is in edit mode 2, go to the editor camera instead.
class EditorDragHandle : public engine::Cloneable<EditorDragHandle>,
                         public EditorHandleMarker,
                         public LandmarkHandle,
                         public engine::PointerClickHandler,
                         public engine::BeginDragHandler,
                         public engine::DragHandler,
                         public engine::EndDragHandler,
                         public engine::ScrollHandler {
public:
    // The landmark point moved: a component that is a LandmarkTarget.
    engine::Ref<engine::Component> o;
    engine::Plane dragPlane;

    // Where the handle hands the camera's events; an empty slot goes to the editor camera itself.
    struct CameraEvents {
        std::function<void(engine::PointerEventData&)> beginDrag, drag, endDrag, scroll;
    };
    static CameraEvents& cameraEvents();

    const char* typeName() const override { return "EditorDragHandle"; }
    void pointAt(engine::Component* landmark) override { o = landmark; }

    void onPointerClick(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onScroll(engine::PointerEventData& e) override;

private:
    LandmarkTarget* target() const;
    static bool toCamera(const engine::PointerEventData& e);
};
