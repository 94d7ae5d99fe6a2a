/*
 * Collects pointer drags as they happen and turns them into axis values once a frame. The drag
 * handlers only keep the drags_ list; lateUpdate drops dead records, zeroes the axes and then
 * writes X and Y for one drag or Z for two or more. Scrolling writes Z directly, and that value
 * lasts until the next lateUpdate clears it.
 */
#include "core/input/TouchDragArea.h"

#include <algorithm>

#include "core/tutorial/TutorialHost.h"
#include "core/input/ControlPointer.h"
#include "core/input/InputManager.h"
#include "engine/ui/EventSystem.h"

namespace {
void setAxis(const std::string& name, float value) {
    if (InputManager* m = InputManager::instance) m->setAxisValue(name, value);
}
}  // namespace

// Copies the settings only. The drag list, pinch state and dragged length take their initial
// values, because the drags belong to the original pad.
TouchDragArea::TouchDragArea(const TouchDragArea& other)
    : engine::Cloneable<TouchDragArea>(other),
      XPAxis(other.XPAxis),
      XNAxis(other.XNAxis),
      YPAxis(other.YPAxis),
      YNAxis(other.YNAxis),
      ZPAxis(other.ZPAxis),
      ZNAxis(other.ZNAxis),
      OnClick(other.OnClick),
      tutorialTrigger(other.tutorialTrigger),
      sensitivity(other.sensitivity) {}

void TouchDragArea::setAxes(const std::string& x, const std::string& y, const std::string& z) {
    controlpointer::axisHalves(x, XPAxis, XNAxis);
    controlpointer::axisHalves(y, YPAxis, YNAxis);
    controlpointer::axisHalves(z, ZPAxis, ZNAxis);
}

void TouchDragArea::onBeginDrag(engine::PointerEventData& e) {
    if (!controlpointer::isFinger(e)) return;
    // Shares ownership of the event record instead of copying it, so lateUpdate reads the
    // pointer's current position and delta.
    drags_.push_back(e.shared_from_this());
}

void TouchDragArea::onDrag(engine::PointerEventData& e) {
    // Replaces the record in place, so the order of the drags, and with it the pair used for
    // pinching, stays the same.
    for (auto& d : drags_)
        if (d->pointerId == e.pointerId) d = e.shared_from_this();
}

void TouchDragArea::onEndDrag(engine::PointerEventData& e) {
    std::erase_if(drags_, [&](const auto& d) { return d->pointerId == e.pointerId; });
}

void TouchDragArea::onPointerClick(engine::PointerEventData& e) {
    // A press that turned into a drag does not count as a tap.
    if (controlpointer::isFinger(e) && !e.dragging) OnClick.invoke();
}

void TouchDragArea::onScroll(engine::PointerEventData& e) {
    float y = e.scrollDelta.y;
    // With sensitivity 1, a scroll of 2 writes 0.06 to ZPAxis and a scroll of -2 writes 0.06 to
    // ZNAxis.
    if (y >= 0.0f) setAxis(ZPAxis, y * sensitivity * dragScale);
    else setAxis(ZNAxis, -y * sensitivity * dragScale);
}

void TouchDragArea::clearAxes() {
    for (const std::string* a : {&XPAxis, &XNAxis, &YPAxis, &YNAxis, &ZPAxis, &ZNAxis}) setAxis(*a, 0.0f);
}

void TouchDragArea::dropLostPointers() {
    // A pointer whose record the event system no longer keeps (a finger lifted while the event
    // system was off) would otherwise repeat its last movement every frame.
    engine::EventSystem* events = engine::EventSystem::current();
    // Compares the record itself, not just the id, so an old drag also goes when its id has been
    // given a new record. Without an event system all drags go.
    std::erase_if(drags_, [&](const auto& d) { return !events || events->pointerData(d->pointerId) != d; });
}

void TouchDragArea::lateUpdate() {
    dropLostPointers();
    // Clearing comes before the writes below, so an axis half that gets no value this frame reads
    // 0.
    clearAxes();
    // Ends the pinch when a finger lifts; otherwise the next second finger would be measured
    // against the old distance and make Z jump.
    if (drags_.size() <= 1) pinch_ = false;
    if (drags_.size() >= 2) {
        // Only the two oldest drags form the pinch; further fingers are ignored.
        float d = (drags_[0]->position - drags_[1]->position).magnitude();
        if (pinch_) {
            // At sensitivity 1, fingers moving from 200 to 220 apart give 20 * 0.03 * 0.05 = 0.03
            // on ZPAxis.
            float change = d - lastPinchDistance_;
            lastPinchDistance_ = d;
            if (change >= 0.0f) setAxis(ZPAxis, change * sensitivity * dragScale * 0.05f);
            else setAxis(ZNAxis, change * sensitivity * dragScale * -0.05f);
        } else {
            // The first frame of a pinch has nothing to compare with, so it only stores the
            // distance and Z stays 0.
            lastPinchDistance_ = d;
            pinch_ = true;
        }
    }
    if (drags_.size() == 1) {
        engine::Vector2 delta = drags_[0]->delta;
        float k = sensitivity * dragScale;
        // At sensitivity 1, a delta of (10, -5) writes 0.3 to XPAxis and 0.15 to YNAxis.
        if (delta.x >= 0.0f) setAxis(XPAxis, delta.x * k);
        if (delta.x <= 0.0f) setAxis(XNAxis, -delta.x * k);
        if (delta.y >= 0.0f) setAxis(YPAxis, delta.y * k);
        if (delta.y <= 0.0f) setAxis(YNAxis, -delta.y * k);
        draggedLength_ += delta.magnitude();
        if (draggedLength_ > tutorialDistance) TutorialHost::notify(tutorialTrigger);
    }
}

void TouchDragArea::onDisable() {
    // A disabled pad hears no end of its drags; it lets go of them and of its values.
    drags_.clear();
    pinch_ = false;
    clearAxes();
}
