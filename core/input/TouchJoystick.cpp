/*
 * Turns a finger's position into a stick value by way of the knob. The handlers place the knob
 * under the finger, then applyKnob reads that place back, limits it and writes value_ and the four
 * axis halves. The knob's position carries the state between the two steps, so it has to be moved
 * before applyKnob runs. Letting go and disabling take the same path with a centred knob, which
 * sends zeros.
 */
#include "core/input/TouchJoystick.h"

#include <algorithm>

#include "core/tutorial/TutorialHost.h"
#include "core/input/ControlPointer.h"
#include "core/input/InputManager.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

void TouchJoystick::setAxes(const std::string& x, const std::string& y) {
    controlpointer::axisHalves(x, XPAxis, XNAxis);
    controlpointer::axisHalves(y, YPAxis, YNAxis);
}

void TouchJoystick::start() {
    if (auto* own = engine::RectTransform::of(gameObject())) {
        engine::Rect r = own->rect();
        // Half the longer side is the full deflection: a rectangle of 200 by 160 gives a radius of
        // 100.
        radius_ = std::max(r.width, r.height) * 0.5f;
    }
    centreKnob();
}

void TouchJoystick::onEnable() { centreKnob(); }

void TouchJoystick::onDisable() {
    // Hidden while held, the stick hears no release: it lets go now instead of holding its value.
    centreKnob();
    // Centring alone moves only the image; this call is what writes the zeros to the axes.
    applyKnob();
}

engine::Vector2 TouchJoystick::centre() const {
    auto* own = engine::RectTransform::of(gameObject());
    // The rectangle's centre need not be the local origin, so offsets are measured from here.
    return own ? own->rect().center() : engine::Vector2();
}

// The knob's place in the stick's own rectangle space, whatever lies between them.
engine::Vector2 TouchJoystick::knobPosition() const {
    engine::RectTransform* knob = joystick.get();
    // Without a knob the centre is reported, which makes the offset, and so the stick's value, 0.
    if (!knob) return centre();
    engine::Vector3 p = transform()->inverseTransformPoint(knob->transform()->position());
    return {p.x, p.y};
}

void TouchJoystick::setKnobPosition(engine::Vector2 local) {
    engine::RectTransform* knob = joystick.get();
    if (!knob) return;
    // The knob's own depth is kept, since the finger gives only x and y.
    float z = transform()->inverseTransformPoint(knob->transform()->position()).z;
    knob->transform()->setPosition(transform()->transformPoint({local.x, local.y, z}));
}

void TouchJoystick::centreKnob() { setKnobPosition(centre()); }

void TouchJoystick::moveKnobTo(engine::Vector2 screenPoint) {
    auto* own = engine::RectTransform::of(gameObject());
    engine::Vector2 local;
    // If the screen point cannot be mapped to the rectangle, the knob stays put and applyKnob
    // repeats its last position.
    if (own && engine::RectTransformUtility::screenPointToLocalPointInRectangle(
                   own, screenPoint, controlpointer::eventCamera(gameObject()), local))
        setKnobPosition(local);
}

void TouchJoystick::applyKnob() {
    engine::Vector2 c = centre();
    engine::Vector2 offset = knobPosition() - c;
    switch (type) {
        // Shortens the offset but keeps its direction: with radius 100, (120, 90) has length 150
        // and becomes (80, 60), a value of (0.8, 0.6).
        case JoystickAxes::XY: offset = engine::Vector2::clampMagnitude(offset, radius_); break;
        // The other component is dropped, so the knob slides along a line and both halves of the Y
        // axis are sent 0.
        case JoystickAxes::X: offset = {engine::Mathf::clamp(offset.x, -radius_, radius_), 0.0f}; break;
        case JoystickAxes::Y: offset = {0.0f, engine::Mathf::clamp(offset.y, -radius_, radius_)}; break;
    }
    // Puts the knob back inside the limit, as moveKnobTo may have placed it beyond the rim.
    setKnobPosition(c + offset);
    // Each component ends up between -1 and 1; a radius of 0 gives 0 instead of a division by
    // zero.
    value_ = radius_ > 0.0f ? offset / radius_ : engine::Vector2();
    if (InputManager* m = InputManager::instance) {
        // All four halves are written each time, so the opposite half is cleared: (0.8, -0.6)
        // sends 0.8, 0, 0 and 0.6.
        m->setAxisValue(XPAxis, std::max(0.0f, value_.x));
        m->setAxisValue(XNAxis, std::max(0.0f, -value_.x));
        m->setAxisValue(YPAxis, std::max(0.0f, value_.y));
        m->setAxisValue(YNAxis, std::max(0.0f, -value_.y));
    }
}

void TouchJoystick::onPointerDown(engine::PointerEventData& e) {
    if (!controlpointer::isFinger(e)) return;
    // The stick answers to the press itself, before any dragging.
    moveKnobTo(e.position);
    applyKnob();
}

void TouchJoystick::onDrag(engine::PointerEventData& e) {
    if (!controlpointer::isFinger(e)) return;
    moveKnobTo(e.position);
    // Adds the finger's movement, not the knob's, so dragging beyond the rim counts too.
    draggedLength_ += e.delta.magnitude();
    if (draggedLength_ > tutorialDistance) TutorialHost::notify(tutorialTrigger);
    applyKnob();
}

// One gesture may bring both a drag end and a pointer up; the second only centres the knob again
// and repeats the zeros.
void TouchJoystick::onEndDrag(engine::PointerEventData& e) { onPointerUp(e); }

void TouchJoystick::onPointerUp(engine::PointerEventData& e) {
    if (!controlpointer::isFinger(e)) return;
    centreKnob();
    applyKnob();
}
