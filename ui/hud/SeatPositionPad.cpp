/*
 * Turns presses and drags on a pad into a marker position and two stored shares of the pad's half
 * size. Enabling the pad selects camera 0 on the driven vehicle and places the marker from the
 * stored settings. After that, pointer events go through moveTo, which updates marker and settings
 * together. The drag button keeps no position of its own and hands the pointer's screen point to
 * whichever callbacks are set.
 */
#include "ui/hud/SeatPositionPad.h"

#include <algorithm>

#include "core/input/ControlPointer.h"
#include "core/persistence/GameSettings.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "vehicles/unit/DrivableVehicle.h"

using engine::Vector2;

void SeatPositionPad::onEnable() {
    if (DrivableVehicle* v = DrivableVehicle::actual) v->setCamera(0);
    engine::RectTransform* pad = view.get();
    engine::RectTransform* marker = dot.get();
    if (!pad || !marker) return;
    GameSettings* settings = GameSettings::instance;
    const Vector2 half = pad->rect().size() * 0.5f;
    const float x = settings ? settings->getFloat(seatX, 0.0f) : 0.0f;
    const float y = settings ? settings->getFloat(seatY, 0.0f) : 0.0f;
    // Reverses the division in moveTo: on a pad 200 wide, a stored 0.5 puts the marker 50 from the
    // centre.
    marker->setAnchoredPosition({x * half.x, y * half.y});
}

void SeatPositionPad::moveTo(Vector2 screenPoint) {
    engine::RectTransform* pad = view.get();
    engine::RectTransform* marker = dot.get();
    if (!pad || !marker) return;
    Vector2 local;
    if (!engine::RectTransformUtility::screenPointToLocalPointInRectangle(
            pad, screenPoint, controlpointer::eventCamera(pad->gameObject()), local))
        return;
    // From the pad's centre, whatever its pivot.
    const engine::Rect r = pad->rect();
    local -= r.center();
    const Vector2 half = r.size() * 0.5f;
    // A pad without size would make the divisions below divide by zero.
    if (half.x <= 0.0f || half.y <= 0.0f) return;
    // Clamping keeps the stored share within -1..1: with a half width of 100, a local x of 130
    // becomes 100 and stores 1.
    local.x = std::clamp(local.x, -half.x, half.x);
    local.y = std::clamp(local.y, -half.y, half.y);
    marker->setAnchoredPosition(local);
    if (GameSettings* settings = GameSettings::instance) {
        settings->setValue(seatX, local.x / half.x);
        settings->setValue(seatY, local.y / half.y);
    }
}

void SeatPositionPad::onPointerDown(engine::PointerEventData& e) { moveTo(e.position); }
void SeatPositionPad::onBeginDrag(engine::PointerEventData& e) { moveTo(e.position); }
void SeatPositionPad::onDrag(engine::PointerEventData& e) { moveTo(e.position); }

void DragButton::onBeginDrag(engine::PointerEventData& e) {
    if (startDragEvent) startDragEvent(e.position);
}
void DragButton::onDrag(engine::PointerEventData& e) {
    if (dragEvent) dragEvent(e.position);
}
void DragButton::onEndDrag(engine::PointerEventData& e) {
    if (endDragEvent) endDragEvent(e.position);
}
