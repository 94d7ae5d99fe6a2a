#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "editor/EditorElement.h"

namespace engine {
class Camera;
class Text;
class Transform;
}  // namespace engine

// The maths of the transform handles, apart from the scene so it can be checked on its own.
namespace HandleMath {
// Metres along the handle's axis for a pointer movement: `axisScreen` is the screen vector of one
// metre along the axis. Nothing when that vector is (nearly) zero: the axis points at the camera and
// a pointer movement says nothing about it.
std::optional<float> moveDistance(engine::Vector2 axisScreen, engine::Vector2 pointerDelta);
// Signed angle in degrees from `from` to `to` about `axis` (both taken in the plane normal to it).
float signedAngle(engine::Vector3 from, engine::Vector3 to, engine::Vector3 axis);
// Where the ray's line meets the plane (also behind the ray's origin); nothing when parallel.
std::optional<engine::Vector3> linePlanePoint(const engine::Ray& ray, const engine::Plane& plane);
// The scale drag's k = s / s0 - 1; nothing when the drag began at the handle's centre (s0 = 0).
std::optional<float> scaleStep(float s, float s0);
}  // namespace HandleMath

// The common base of the gizmo handles: a left drag outside terrain mode acts on the selection (or
// the selected landmark), any other drag, any drag in terrain mode and every scroll go to the editor
// camera.
class EditorHandleBase : public engine::Cloneable<EditorHandleBase>,
                         public EditorHandleMarker,
                         public engine::BeginDragHandler,
                         public engine::DragHandler,
                         public engine::EndDragHandler,
                         public engine::ScrollHandler {
public:
    const char* typeName() const override { return "EditorHandleBase"; }

    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onScroll(engine::PointerEventData& e) override;

    // The handle's own gesture at a screen point (the pointer handlers call these for a left drag).
    virtual void beginAt(engine::Vector2) {}
    virtual void dragTo(engine::Vector2) {}
    virtual void endAt(engine::Vector2);

    // The camera takes this event instead of the handle.
    static bool toCamera(const engine::PointerEventData& e);

protected:
    bool active_ = false;
};

// A move arrow: drags the selection along the handle's up axis.
class EditorMoveHandle : public engine::Cloneable<EditorMoveHandle, EditorHandleBase> {
public:
    const char* typeName() const override { return "EditorMoveHandle"; }
    void beginAt(engine::Vector2 pointer) override;
    void dragTo(engine::Vector2 pointer) override;

private:
    std::vector<engine::Vector3> starts_;
    engine::Vector2 axis_, p0_;
    engine::Vector3 up_;
};

// A rotation ring: turns the selection about `plane` (in `center`'s frame) through `center`.
class RotateHandle : public engine::Cloneable<RotateHandle, EditorHandleBase> {
public:
    const char* typeName() const override { return "RotateHandle"; }
    engine::Ref<engine::GameObject> center;
    engine::Vector3 plane{0, 1, 0};
    void beginAt(engine::Vector2 pointer) override;
    void dragTo(engine::Vector2 pointer) override;

private:
    engine::Vector3 pivot_, axis_, start_;
    bool started_ = false;
};

// A handle on one element itself (not part of the gizmo): shows the element's height, a left click
// selects the element, a left drag moves it over the level plane at its height, or, while the gizmo
// is in scale mode, scales it evenly by the pointer's distance from the element on screen.
class EditorTransformHandle : public engine::Cloneable<EditorTransformHandle, EditorHandleBase>,
                              public engine::PointerClickHandler {
public:
    const char* typeName() const override { return "EditorTransformHandle"; }
    engine::Ref<engine::Text> heightText;
    // Its element (a component that is an EditorElement).
    engine::Ref<engine::Component> o;

    // The height as shown: two decimals, always a point.
    static std::string heightLabel(float y);

    void beginAt(engine::Vector2 pointer) override;
    void dragTo(engine::Vector2 pointer) override;
    void endAt(engine::Vector2 pointer) override;
    void onPointerClick(engine::PointerEventData& e) override;
    void update() override;

private:
    EditorElement* element() const { return EditorElement::of(o.get()); }
    bool scaling_ = false;
    engine::Plane plane_;
    engine::Vector2 c_;
    float d0_ = 0.0f;
};

// On a road's own handle: a left click outside terrain mode selects the road; drags with another
// button or in terrain mode, and the wheel, go to the editor camera; a left drag does nothing here.
class EditorObjectPointerProxy : public engine::Cloneable<EditorObjectPointerProxy>,
                                 public EditorHandleMarker,
                                 public engine::PointerClickHandler,
                                 public engine::BeginDragHandler,
                                 public engine::DragHandler,
                                 public engine::EndDragHandler,
                                 public engine::ScrollHandler {
public:
    const char* typeName() const override { return "EditorObjectPointerProxy"; }
    // The road element it belongs to.
    engine::Ref<engine::Component> o;

    void onPointerClick(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onScroll(engine::PointerEventData& e) override;
};

// A scale arrow: scales the selection along the handle's up axis, split over each element's axes.
class ScaleHandle : public engine::Cloneable<ScaleHandle, EditorHandleBase> {
public:
    const char* typeName() const override { return "ScaleHandle"; }
    void beginAt(engine::Vector2 pointer) override;
    void dragTo(engine::Vector2 pointer) override;

private:
    engine::Vector2 c_, a_;
    float s0_ = 0.0f;
    engine::Vector3 up_;
};
