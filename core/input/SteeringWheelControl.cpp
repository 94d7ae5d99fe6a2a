/*
 * Turns a finger's drag around the wheel into an angle and feeds it to two axis halves.
 * onBeginDrag notes where the finger is relative to the centre; onDrag adds the angle moved since
 * the last event, turns the image and sends the value. The end of a drag and disabling both go
 * through release, which zeroes the angle and sends that.
 */
#include "core/input/SteeringWheelControl.h"

#include <algorithm>

#include "core/tutorial/TutorialHost.h"
#include "core/input/ControlPointer.h"
#include "core/input/InputManager.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

void SteeringWheelControl::start() {
    // The resting rotation is read once; turns are applied on top of it and release restores it.
    if (engine::RectTransform* wheel = steeringWheel.get()) startRotation_ = wheel->transform()->localRotation();
}

engine::Vector2 SteeringWheelControl::offsetOf(engine::Vector2 screenPoint) const {
    engine::RectTransform* wheel = steeringWheel.get();
    if (!wheel) return {};
    engine::Vector2 centre = engine::RectTransformUtility::worldToScreenPoint(controlpointer::eventCamera(gameObject()),
                                                                              wheel->transform()->position());
    return screenPoint - centre;
}

void SteeringWheelControl::send() {
    if (InputManager* m = InputManager::instance) {
        // An angle of 90 gives XPAxis 0.2 and XNAxis 0; -225 gives 0 and 0.5. Both halves are
        // written each time so that the one left behind drops to 0 when the wheel crosses the
        // centre.
        m->setAxisValue(XPAxis, std::max(0.0f, angle_ / maxAngle));
        m->setAxisValue(XNAxis, std::max(0.0f, -angle_ / maxAngle));
    }
}

void SteeringWheelControl::onBeginDrag(engine::PointerEventData& e) {
    if (!controlpointer::isFinger(e)) return;
    dragging_ = true;
    lastOffset_ = offsetOf(e.position);
    angle_ = 0.0f;
}

void SteeringWheelControl::onDrag(engine::PointerEventData& e) {
    // After a release through onDisable, further events of the same drag are ignored until a new
    // drag begins.
    if (!dragging_ || !controlpointer::isFinger(e)) return;
    engine::Vector2 offset = offsetOf(e.position);
    // A signed angle covers only half a turn each way, so small steps are summed to get beyond
    // 180°. The sum itself is clamped: at 440 a step of +20 stops at 450, and a step of -20 then
    // gives 430 at once.
    angle_ = engine::Mathf::clamp(angle_ + engine::Vector2::signedAngle(lastOffset_, offset), -maxAngle, maxAngle);
    lastOffset_ = offset;
    if (engine::RectTransform* wheel = steeringWheel.get())
        wheel->transform()->setLocalRotation(startRotation_ * engine::Quaternion::angleAxis(angle_, engine::Vector3::forward()));
    send();
    // The distance adds up over separate drags, as release does not reset it.
    draggedDistance_ += e.delta.magnitude();
    if (draggedDistance_ > tutorialDistance) TutorialHost::notify(tutorialTrigger);
}

void SteeringWheelControl::release() {
    dragging_ = false;
    angle_ = 0.0f;
    if (engine::RectTransform* wheel = steeringWheel.get()) wheel->transform()->setLocalRotation(startRotation_);
    send();
}

void SteeringWheelControl::onEndDrag(engine::PointerEventData& e) {
    if (controlpointer::isFinger(e)) release();
}

// Hidden while turned, the wheel hears no end of the drag: it lets go now.
void SteeringWheelControl::onDisable() { release(); }
