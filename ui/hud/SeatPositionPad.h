#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class RectTransform;
}

// Moves the driver's head in the cab view: a pad whose marker stands for the seat settings
// "Seat_X" and "Seat_Y" (each -1..1, the pad's edges). Shown only while a vehicle is driven; showing
// it switches the vehicle to its cab view.
class SeatPositionPad : public engine::Cloneable<SeatPositionPad>,
                        public engine::PointerDownHandler,
                        public engine::BeginDragHandler,
                        public engine::DragHandler {
public:
    const char* typeName() const override { return "SeatPositionPad"; }
    static constexpr const char* seatX = "Seat_X";
    static constexpr const char* seatY = "Seat_Y";

    engine::Ref<engine::RectTransform> view, dot;

    // Puts the marker at a screen point (held inside the pad) and stores the seat settings.
    void moveTo(engine::Vector2 screenPoint);

    void onEnable() override;
    void onPointerDown(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
};

// Reports the drags on it with the pointer's screen position.
class DragButton : public engine::Cloneable<DragButton>,
                   public engine::BeginDragHandler,
                   public engine::DragHandler,
                   public engine::EndDragHandler {
public:
    const char* typeName() const override { return "DragButton"; }
    using DragButtonEvent = std::function<void(engine::Vector2)>;
    DragButtonEvent startDragEvent, dragEvent, endDragEvent;

    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
};
