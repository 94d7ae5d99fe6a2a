#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/core/Behaviour.h"

namespace engine {

class Camera;
class RectTransform;

// Scrolls `content` inside `viewport` (its own rect when unset) by dragging and by the wheel. Clamped
// movement keeps the content over the view; elastic lets it overshoot and springs it back; inertia keeps
// a released drag moving, slowing by `decelerationRate` per second. `normalizedPosition` is 0..1 over
// the scrollable range (0 = left/bottom).
class ScrollRect : public Cloneable<ScrollRect>,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    const char* typeName() const override { return "ScrollRect"; }

    RectTransform* content() const;
    void setContent(RectTransform* r);
    RectTransform* viewport() const;
    void setViewport(RectTransform* r);
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Units per wheel step.
    float scrollSensitivity = 20.0f;
    Vector2 velocity;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float v);
    void setVerticalNormalizedPosition(float v);
    void stopMovement() { velocity = {}; }
    bool isDragging() const { return dragging_; }

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;

protected:
    void onDisable() override;
    void lateUpdate() override;

private:
    RectTransform* viewRect() const;
    Rect viewBounds() const;
    // The content's bounds in the viewport's space, grown to the view size where smaller.
    Rect contentBounds() const;
    Vector2 calculateOffset(Vector2 delta) const;
    void setContentAnchoredPosition(Vector2 p);
    void setNormalized(int axis, float v);
    const Camera* eventCamera() const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 prevPosition_;
    bool havePrev_ = false;
};

}  // namespace engine
