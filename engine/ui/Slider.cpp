/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and handle rects.
 * Setters, dragging and enabling all go through set(), which clamps, stores, redraws and then
 * notifies. Pointer input travels the other way: updateDrag() turns a screen point into a fraction
 * of the track and feeds it to setNormalizedValue().
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* Slider::fillRect() const { return fillRect_.get(); }

RectTransform* Slider::handleRect() const { return handleRect_.get(); }

void Slider::setFillRect(RectTransform* r) {
    fillRect_ = r;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handleRect_ = r;
    updateVisuals();
}

void Slider::setDirection(Direction d) {
    direction_ = d;
    updateVisuals();
}

void Slider::setMinValue(float v) {
    min_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    max_ = v;
    set(value_, true);
    // Needed although set() redraws, because set() returns early when the value is unchanged. With
    // value 5, going from 0..10 to 0..20 keeps the 5 but moves the handle from 0.5 to 0.25.
    updateVisuals();
}

void Slider::setWholeNumbers(bool w) {
    wholeNumbers_ = w;
    set(value_, true);
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // The ends may be given in reverse order, so they are sorted before clamping.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::clamp(v, lo, hi);
    if (wholeNumbers_) v = float(Mathf::roundToInt(v));
    return v;
}

float Slider::value() const { return wholeNumbers_ ? float(Mathf::roundToInt(value_)) : value_; }

float Slider::normalizedValue() const {
    // Equal ends would mean dividing by zero; the slider then shows as if at its start.
    if (Mathf::approximately(min_, max_)) return 0.0f;
    return Mathf::inverseLerp(min_, max_, value());
}

void Slider::setNormalizedValue(float v) { setValue(Mathf::lerp(min_, max_, v)); }

void Slider::set(float v, bool notify) {
    float c = clampValue(v);
    if (value_ == c) return;
    value_ = c;
    // Value and visuals are updated before listeners run, so a listener reads the new state. One
    // that sets the same value again stops at the equality test above.
    updateVisuals();
    if (notify) onValueChanged.invoke(c);
}

void Slider::onEnable() {
    Selectable::onEnable();
    set(value_, false);
    updateVisuals();
}

void Slider::updateVisuals() {
    int a = axis();
    float n = normalizedValue();
    if (auto* fill = fillRect_.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        // With n = 0.3 a reversed fill spans 0.7..1 and the handle sits at 0.7; the other axis
        // stays stretched over 0..1.
        if (reversed()) lo[a] = 1.0f - n;
        else hi[a] = n;
        fill->setAnchors(lo, hi);
    }
    if (auto* handle = handleRect_.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        lo[a] = hi[a] = reversed() ? 1.0f - n : n;
        handle->setAnchors(lo, hi);
    }
}

void Slider::updateDrag(PointerEventData& e) {
    RectTransform* area = fillRect_ ? fillRect_->parentRectTransform() : nullptr;
    // The handle's parent wins over the fill's as the track; the slider's own rect is the last
    // resort.
    if (handleRect_) area = handleRect_->parentRectTransform();
    if (!area) area = gameObject()->getComponent<RectTransform>();
    if (!area) return;
    Canvas* canvas = gameObject()->getComponentInParent<Canvas>(true);
    Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    Vector2 local;
    if (!RectTransformUtility::screenPointToLocalPointInRectangle(area, e.position, cam, local)) return;
    local -= offset_;
    Rect r = area->rect();
    int a = axis();
    if (r.size()[a] <= 0) return;
    // On a track from -100 to 100, a local position of 50 gives 150 / 200 = 0.75, or 0.25 when
    // reversed.
    float t = Mathf::clamp01((local[a] - r.min()[a]) / r.size()[a]);
    setNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::onPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    Selectable::onPointerDown(e);
    // Cleared first so that the offset of an earlier grab does not shift this press.
    offset_ = {};
    // Grabbing the handle keeps the point where it was taken; pressing elsewhere jumps there.
    Canvas* canvas = gameObject()->getComponentInParent<Canvas>(true);
    Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    if (auto* h = handleRect_.get(); h && RectTransformUtility::rectangleContainsScreenPoint(h, e.position, cam)) {
        Vector2 local;
        if (RectTransformUtility::screenPointToLocalPointInRectangle(h, e.position, cam, local)) offset_ = local - h->rect().center();
    } else {
        updateDrag(e);
    }
}

void Slider::onDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    updateDrag(e);
}

void Slider::onInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
