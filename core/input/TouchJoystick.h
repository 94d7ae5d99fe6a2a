#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class RectTransform;
}

enum class JoystickAxes { XY = 0, X = 1, Y = 2 };

// An on-screen thumb stick (or, with one axis, a lever): the knob follows the pointer inside the
// stick's radius (half the larger side of the stick's own rectangle) and the offset over the radius
// goes to the axis halves: XPAxis = max(0, x), XNAxis = max(0, -x), and the same for y. Values stay as
// last applied until the next pointer event; releasing the stick centres the knob and writes zeros.
class TouchJoystick : public engine::Cloneable<TouchJoystick>,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::BeginDragHandler,
                      public engine::DragHandler,
                      public engine::EndDragHandler {
public:
    const char* typeName() const override { return "TouchJoystick"; }

    // Summed drag movement (pixels) past which the tutorial hears `tutorialTrigger`.
    static constexpr float tutorialDistance = 200.0f;

    engine::Ref<engine::RectTransform> joystick;  // the knob, a child of the stick's rectangle
    JoystickAxes type = JoystickAxes::XY;
    std::string XPAxis, XNAxis, YPAxis, YNAxis;
    std::string tutorialTrigger;

    // Names the four halves after two axes: x + "+" and x + "-", and so on (empty: none).
    void setAxes(const std::string& x, const std::string& y);

    float radius() const { return radius_; }
    // The knob's offset from the centre over the radius, as last applied.
    engine::Vector2 value() const { return value_; }
    float draggedLength() const { return draggedLength_; }

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void onPointerDown(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData&) override {}
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;

    // Limits the knob's offset to the radius (one axis for X and Y), writes it back and sends it.
    void applyKnob();

private:
    engine::Vector2 centre() const;
    engine::Vector2 knobPosition() const;
    void setKnobPosition(engine::Vector2 local);
    void moveKnobTo(engine::Vector2 screenPoint);
    void centreKnob();

    float radius_ = 0.0f;
    float draggedLength_ = 0.0f;
    engine::Vector2 value_;
};
