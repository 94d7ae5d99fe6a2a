#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class RectTransform;
}

// An on-screen steering wheel turned by dragging around its centre: the angle turned (counter-
// clockwise positive, up to 1¼ turns either way) over 450° goes to the two steering halves,
// XPAxis = max(0, angle / 450) and XNAxis = max(0, -angle / 450). Letting go puts the wheel back to
// the centre and both halves to 0.
class SteeringWheelControl : public engine::Cloneable<SteeringWheelControl>,
                             public engine::BeginDragHandler,
                             public engine::DragHandler,
                             public engine::EndDragHandler {
public:
    const char* typeName() const override { return "SteeringWheelControl"; }

    static constexpr float maxAngle = 450.0f;
    // Summed drag movement (pixels) past which the tutorial hears `tutorialTrigger`.
    static constexpr float tutorialDistance = 1000.0f;

    engine::Ref<engine::RectTransform> steeringWheel;  // the wheel's image
    std::string XPAxis, XNAxis;
    std::string tutorialTrigger;

    float angle() const { return angle_; }
    float draggedDistance() const { return draggedDistance_; }

    void start() override;
    void onDisable() override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;

private:
    engine::Vector2 offsetOf(engine::Vector2 screenPoint) const;
    void release();
    void send();

    engine::Quaternion startRotation_;
    engine::Vector2 lastOffset_;
    float angle_ = 0.0f;
    float draggedDistance_ = 0.0f;
    bool dragging_ = false;
};
