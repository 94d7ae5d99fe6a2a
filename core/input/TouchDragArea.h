#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

// A touch pad (the camera's): one finger dragging sets the X and Y axes by its movement, two fingers
// pinching set the Z axis by the change of their distance, the mouse wheel sets Z for the frame it
// turns in, and a tap fires `OnClick`. Each axis has a positive and a negative half with names of
// their own (axis + "+" / "-"); only non-negative values are written. Drag and pinch values are
// written at the end of the frame (lateUpdate) and read during the next one; a resting finger gives 0.
class TouchDragArea : public engine::Cloneable<TouchDragArea>,
                      public engine::BeginDragHandler,
                      public engine::DragHandler,
                      public engine::EndDragHandler,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::PointerClickHandler,
                      public engine::ScrollHandler {
public:
    TouchDragArea() = default;
    // A copy starts without drags.
    TouchDragArea(const TouchDragArea& other);
    const char* typeName() const override { return "TouchDragArea"; }

    static constexpr float dragScale = 0.03f;
    // Summed single-finger movement (pixels) past which the tutorial hears `tutorialTrigger`.
    static constexpr float tutorialDistance = 500.0f;

    std::string XPAxis, XNAxis, YPAxis, YNAxis, ZPAxis, ZNAxis;
    engine::Event<> OnClick;
    std::string tutorialTrigger;
    float sensitivity = 1.0f;

    // Names all six halves after three axes: x + "+" and x + "-", and so on (empty: none).
    void setAxes(const std::string& x, const std::string& y, const std::string& z);

    int dragCount() const { return int(drags_.size()); }
    float draggedLength() const { return draggedLength_; }

    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onPointerDown(engine::PointerEventData&) override {}
    void onPointerUp(engine::PointerEventData&) override {}
    void onPointerClick(engine::PointerEventData& e) override;
    void onScroll(engine::PointerEventData& e) override;

    void lateUpdate() override;
    void onDisable() override;

private:
    void clearAxes();
    void dropLostPointers();

    // The event system's live records of the dragging pointers, in the order they began.
    std::vector<std::shared_ptr<engine::PointerEventData>> drags_;
    bool pinch_ = false;
    float lastPinchDistance_ = 0.0f;
    float draggedLength_ = 0.0f;
};
