#pragma once
#include <array>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Behaviour;
class Canvas;
class CanvasGroup;
class Graphic;
class LayoutController;
class LayoutElementSource;
class LayoutIgnorer;
class Mask;
class RectMask2D;

// The UI components of one object, sorted by role, kept by its RectTransform and rebuilt when the
// object's component list changes; the UI's per-frame walks read it instead of casting every component.
struct UINodeComponents {
    template <class T>
    struct Entry {
        T* item;
        Component* component;
        Behaviour* behaviour;  // null for a plain component
        bool usable() const;
    };
    std::vector<Entry<LayoutElementSource>> sources;
    std::vector<Entry<LayoutController>> selfControllers;   // size fitters
    std::vector<Entry<LayoutController>> groupControllers;  // layout groups (also sources)
    std::vector<Entry<LayoutIgnorer>> ignorers;
    std::vector<Graphic*> graphics;
    std::vector<CanvasGroup*> groups;
    Canvas* canvas = nullptr;
    Mask* mask = nullptr;
    RectMask2D* rectMask = nullptr;
};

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

    RectTransform();
    RectTransform(const RectTransform& other);
    ~RectTransform() override;
    const char* typeName() const override { return kTypeName; }
    static const char* const kTypeName;
    // The object's RectTransform (null when none), found without a cast per component: the UI's walks
    // ask for it on every node every frame.
    static RectTransform* of(const GameObject* go);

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

    // The UI components beside this one (see UINodeComponents).
    const UINodeComponents& components() const;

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
    // rect() as of layoutVersion() == cachedVersion_ (every change that can move a rect bumps it).
    mutable Rect cachedRect_;
    mutable uint64_t cachedVersion_ = 0;
    mutable Transform* cachedParent_ = nullptr;
    mutable RectTransform* cachedParentRect_ = nullptr;
    mutable uint64_t cachedParentGeneration_ = 0;
    mutable std::vector<Component*> componentSnapshot_;
    mutable UINodeComponents components_;
    // Grows whenever a RectTransform is made or destroyed (a parent may have gained or lost its rect).
    static inline uint64_t generation_ = 1;
    static inline uint64_t version_ = 1;
};

// Adds a RectTransform to an object that has none; returns the one it has.
RectTransform* ensureRectTransform(GameObject* go);

}  // namespace engine
