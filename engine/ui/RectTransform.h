#pragma once
#include <array>
#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The rectangle of a UI node, as a component beside the object's Transform. The Transform stays the
// one pose of the object (parenting, sibling order, rotation, scale, world matrix); the RectTransform
// adds anchors, pivot, anchored position and size relative to the parent's rectangle and keeps the
// Transform's local x/y at "anchor reference point + anchored position". Code that moves the Transform
// directly (a world position under a pointer) moves the anchored position with it; when the parent's
// rectangle changes, the anchored position is kept and the local position follows.
// Local rectangle coordinates have the pivot at the origin, x right, y up.
class RectTransform final : public Cloneable<RectTransform, Component> {
public:
    enum class Edge { Left, Right, Top, Bottom };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    RectTransform(const RectTransform& other) = default;
    const char* typeName() const override { return "RectTransform"; }

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    Vector3 anchoredPosition3D() const;
    void setAnchorMin(Vector2 v);
    void setAnchorMax(Vector2 v);
    void setAnchors(Vector2 min, Vector2 max);
    void setPivot(Vector2 v);
    void setSizeDelta(Vector2 v);
    void setAnchoredPosition(Vector2 v);
    void setAnchoredPosition3D(Vector3 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void setOffsetMin(Vector2 v);
    void setOffsetMax(Vector2 v);
    // Stretched over the whole parent (anchors 0..1, no offsets).
    void stretchToParent();

    // In local space: pivot at the origin.
    Rect rect() const;
    // Corners bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> getLocalCorners() const;
    std::array<Vector3, 4> getWorldCorners() const;
    void getWorldCorners(Vector3 out[4]) const;

    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors that axis to one parent edge and places the rect `inset` from it (layout groups use it).
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // The same, keeping the current size.
    void setInsetFromParentEdge(Edge edge, float inset);

    // The parent's rectangle in the parent's local space (zero size when the parent has none).
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;

    // Set by layout controllers: they own this rect's size/position this frame.
    bool drivenByLayout() const { return driven_; }
    void setDrivenByLayout(bool d) { driven_ = d; }

    // Changes whenever any rectangle of the UI changes (layouts and texts use it to skip work).
    static uint64_t layoutVersion() { return version_; }
    static void markLayoutChanged() { ++version_; }

    void onBeforeTransformParentChanged() override { pull(); }
    void onTransformParentChanged() override;

private:
    Vector2 anchorReference(const Rect& parent) const;
    // Takes in a move made directly on the Transform since this component last placed it.
    void pull();
    // Writes the Transform's local x/y from the anchored position against the current parent rect.
    void push();
    void pushChildren();
    void changed(bool sizeChanged);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchoredPosition_;
    Vector3 lastLocal_;
    bool placed_ = false;
    bool driven_ = false;
    static inline uint64_t version_ = 1;
};

// Adds a RectTransform to an object that has none; returns the one it has.
RectTransform* ensureRectTransform(GameObject* go);

}  // namespace engine
