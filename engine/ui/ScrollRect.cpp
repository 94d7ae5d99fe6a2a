/*
 * Moves a content rectangle under a view in response to drags, wheel steps and normalized
 * positions. Both rectangles are compared in the view's local space, and the correction that
 * brings the content back over the view is shared by dragging, the wheel and the per-frame step. A
 * drag records its start, then places the content from that start on each move; the late update
 * samples the drag's speed and, after release, uses it for inertia or springs the content back to
 * the edge.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
// Turns an overshoot into a smaller visible one that approaches viewSize but does not reach it,
// keeping the sign. With a view of 100, an overshoot of 40 shows as about 18 and one of 100 as
// about 35.
float rubber(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::content() const { return content_.get(); }
void ScrollRect::setContent(RectTransform* r) { content_ = r; }
RectTransform* ScrollRect::viewport() const { return viewport_.get(); }
void ScrollRect::setViewport(RectTransform* r) { viewport_ = r; }

RectTransform* ScrollRect::viewRect() const {
    if (auto* v = viewport_.get()) return v;
    return gameObject()->getComponent<RectTransform>();
}

const Camera* ScrollRect::eventCamera() const {
    Canvas* c = gameObject()->getComponentInParent<Canvas>(true);
    return c ? c->eventCamera() : nullptr;
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect();
}

// World corners are taken into the view's space, so a scaled or rotated content is measured by its
// bounding box there.
Rect ScrollRect::contentBounds() const {
    RectTransform* c = content_.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& w : c->getWorldCorners()) {
        Vector3 l = v->transform()->inverseTransformPoint(w);
        lo = Vector2::min(lo, Vector2(l.x, l.y));
        hi = Vector2::max(hi, Vector2(l.x, l.y));
    }
    Rect b = Rect::minMaxRect(lo.x, lo.y, hi.x, hi.y);
    // Content smaller than the view counts as the view's size, around the content's pivot.
    Rect view = viewBounds();
    // The pivot decides which side grows: a content 60 high in a view of 100 with pivot y 1 keeps
    // its top and gains 40 below.
    Vector2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = view.size()[a] - b.size()[a];
        if (excess > 0) {
            float mn = b.min()[a] - excess * pivot[a];
            if (a == 0) b = Rect(mn, b.y, view.width, b.height);
            else b = Rect(b.x, mn, b.width, view.height);
        }
    }
    return b;
}

// Returns what must be added, after moving by delta, to close a gap between content and view edge.
// With a view of 0..100 and content of 0..300, a delta of 20 leaves a gap at the low side and
// gives -20. Axes that are switched off give 0.
Vector2 ScrollRect::calculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view = viewBounds(), content = contentBounds();
    bool axisOn[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axisOn[a]) continue;
        float mn = content.min()[a] + delta[a], mx = content.max()[a] + delta[a];
        if (mn > view.min()[a]) offset[a] = view.min()[a] - mn;
        else if (mx < view.max()[a]) offset[a] = view.max()[a] - mx;
    }
    return offset;
}

// Axes that are switched off keep their current value, and an unchanged position returns early so
// that listeners are not called for nothing.
void ScrollRect::setContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p.x == cur.x && p.y == cur.y) return;
    c->setAnchoredPosition(p);
    onValueChanged.invoke(normalizedPosition());
}

// Pressing stops content that is still gliding, before any drag has begun.
void ScrollRect::onInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity = {};
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_) return;
    pointerStartLocal_ = {};
    // From where the finger went down, so the content follows it one to one.
    RectTransformUtility::screenPointToLocalPointInRectangle(viewRect(), e.pressPosition, eventCamera(), pointerStartLocal_);
    // Later moves are measured from this fixed start, so rounding and edge corrections do not add
    // up over the drag.
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_) return;
    Vector2 local;
    if (!RectTransformUtility::screenPointToLocalPointInRectangle(viewRect(), e.position, eventCamera(), local)) return;
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vector2 offset = calculateOffset(position - content_->anchoredPosition());
    // This puts the content exactly at the edge; in elastic mode the damped overshoot is then put
    // back. An offset of -40 in a view of 100 ends about 18 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view = viewBounds();
        if (offset.x != 0) position.x -= rubber(offset.x, view.width);
        if (offset.y != 0) position.y -= rubber(offset.y, view.height);
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    Vector2 delta = e.scrollDelta;
    // Wheel away from the player shows what is above.
    delta.y *= -1.0f;
    // With one axis enabled, the stronger wheel direction drives it, so a sideways wheel also
    // scrolls a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position += calculateOffset(position - content_->anchoredPosition());
    setContentAnchoredPosition(position);
}

void ScrollRect::onDisable() {
    dragging_ = false;
    velocity = {};
    // Without this, the first drag sample after enabling again would count movement made while
    // disabled as speed.
    havePrev_ = false;
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = calculateOffset({});
    if (!dragging_ && (offset != Vector2() || velocity != Vector2()) && dt > 0) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                // Spring back towards the edge within about `elasticity` seconds.
                float target = position[a] + offset[a];
                // The exponential makes the spring independent of frame rate: with elasticity 0.1,
                // about 95% of the gap closes in 0.1 seconds. The lower bound avoids dividing by
                // zero.
                float k = 1.0f - std::exp(-dt / std::max(elasticity, 1e-3f) * 3.0f);
                position[a] = position[a] + (target - position[a]) * k;
                if (std::fabs(target - position[a]) < 0.01f) position[a] = target;
                velocity[a] = 0;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, hence the power of
                // dt. Speeds below 1 become zero so that the glide ends.
                velocity[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity[a]) < 1) velocity[a] = 0;
                position[a] += velocity[a] * dt;
            } else {
                velocity[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += calculateOffset(position - c->anchoredPosition());
        setContentAnchoredPosition(position);
    }
    // Blends a tenth of a second's worth of drag speed: at dt 0.02 the velocity moves 20% towards
    // the new sample, which smooths uneven pointer moves.
    if (dragging_ && inertia && havePrev_ && dt > 0) {
        Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
        velocity = Vector2::lerpUnclamped(velocity, v, std::min(1.0f, dt * 10.0f));
    }
    prevPosition_ = c->anchoredPosition();
    havePrev_ = true;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view = viewBounds(), content = contentBounds();
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        float range = content.size()[a] - view.size()[a];
        // Nothing to scroll here, and dividing by the range would blow up, so the result is just 0
        // or 1.
        if (range <= 0.0001f) out[a] = content.min()[a] > view.min()[a] ? 1.0f : 0.0f;
        else out[a] = (view.min()[a] - content.min()[a]) / range;
    }
    return out;
}

// Content of 300 in a view of 100 has a range of 200, so 0.5 puts its low edge 100 below the
// view's. The value is not clamped, and the axis moves even when switched off for the user.
void ScrollRect::setNormalized(int axis, float v) {
    RectTransform* c = content_.get();
    if (!c) return;
    Rect view = viewBounds(), content = contentBounds();
    float range = content.size()[axis] - view.size()[axis];
    float wantedMin = view.min()[axis] - v * range;
    float shift = wantedMin - content.min()[axis];
    Vector2 p = c->anchoredPosition();
    p[axis] += shift;
    if (std::fabs(shift) > 0.001f) {
        c->setAnchoredPosition(p);
        velocity[axis] = 0;
        onValueChanged.invoke(normalizedPosition());
    }
}

// The axes are applied in turn, so listeners may be called twice, the first time with only x
// updated.
void ScrollRect::setNormalizedPosition(Vector2 p) {
    setNormalized(0, p.x);
    setNormalized(1, p.y);
}

void ScrollRect::setHorizontalNormalizedPosition(float v) { setNormalized(0, v); }
void ScrollRect::setVerticalNormalizedPosition(float v) { setNormalized(1, v); }

}  // namespace engine
