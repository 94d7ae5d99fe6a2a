/*
 * Declares a slider whose stored state is a number, its range and a direction, with the fill and
 * handle derived from them. Both public value setters lead to one private set(), so clamping and
 * redrawing are the same with or without notification.
 */
#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between `minValue` and `maxValue` (whole numbers optionally) set by pressing or dragging
// along the slider. `fillRect` stretches from the start to the value, `handleRect` sits at it; both
// are driven through their anchors inside their parents.
class Slider : public Cloneable<Slider, Selectable>, public DragHandler, public InitializePotentialDragHandler {
public:
    // Each name reads from the minimum end to the maximum end.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    const char* typeName() const override { return "Slider"; }

    RectTransform* fillRect() const;
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const;
    void setHandleRect(RectTransform* r);
    Direction direction() const { return direction_; }
    void setDirection(Direction d);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool w);

    float value() const;
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float v);
    // Raised after a change, with the clamped value; setting the current value again raises
    // nothing.
    Event<float> onValueChanged;

    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override;

protected:
    void onEnable() override;

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    void updateDrag(PointerEventData& e);
    // Index into a Vector2: 0 for horizontal, 1 for vertical.
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    // True when the value grows towards smaller coordinates, so positions are mirrored as 1 - n.
    bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    // May be larger than max_: clampValue() sorts the two, and interpolation then simply runs
    // downwards.
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    // From the handle's centre to the point where it was grabbed; zero when the press was
    // elsewhere.
    Vector2 offset_;
};

}  // namespace engine
