#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine
class EditorElement;
class LandmarkPoint;

// What a scene part that owns colliders says about the editor's ground ray: whether a hit on one of
// its colliders counts as ground (world sections answer by their `ignoreRaycast`).
class GroundRayTarget {
public:
    virtual ~GroundRayTarget() = default;
    virtual bool acceptsGroundRay() const = 0;
};

// The world editor's selection: whether the editor runs in this scene (`isEditor`; the game scene
// clears it), the selected elements (world sections) or one landmark point, the transform gizmo at
// the selection, the edit mode (0 none, 1 objects, 2 terrain), the gizmo mode (0 move, 1 rotate,
// 2 scale), the snapping switch and the ground ray cast. Keys while something is selected and no text
// field is typed into: the arrows nudge, Delete removes, Ctrl+D duplicates; 1, 2 and 3 (with no
// selection needed) pick the move, rotate and scale handles. Every scene that opens a map or has
// terrain carries one.
class EditorSelection : public engine::Cloneable<EditorSelection>, public engine::SingleInstance<EditorSelection> {
public:
    const char* typeName() const override { return "EditorSelection"; }

    bool isEditor = true;
    // The gizmo root and its three handle sets (optional).
    engine::Ref<engine::GameObject> arrows, arrowsPos, arrowsRot, arrowsScale;
    // The selected elements (world sections), in selection order, each once.
    std::vector<engine::Ref<engine::Component>> selecteds;
    engine::Ref<LandmarkPoint> selectedLandmark;

    // True while the world editor runs (an instance exists and says so).
    static bool editorRunning() { return instance && instance->isEditor; }
    // A text field has the keyboard focus: keys belong to it.
    static bool textFieldFocused();

    std::int32_t getEditMode() const { return editMode_; }
    // Any mode but 1 clears the selection; leaving terrain editing puts the brush down; the side
    // panels close.
    void setEditMode(std::int32_t mode);
    std::int32_t getGizmoMode() const { return gizmoMode_; }
    void setGizmoMode(std::int32_t mode);
    bool isSnapping() const { return snapping_; }
    void setSnapping(bool on) { snapping_ = on; }

    // Null or an element: without Left Shift held the selection is cleared first and the landmark
    // dropped; an element is then appended unless it is selected already (so a second click does not
    // make it count twice for Delete or Duplicate).
    void selectElement(engine::Component* element);
    void selectLandmark(LandmarkPoint* landmark);
    bool isSelected(const engine::Component* element) const;
    // The selected elements that are still alive.
    std::vector<EditorElement*> elements() const;

    void refreshPanels();
    void updateGizmo();
    bool gizmoShown() const { return gizmoShown_; }
    // Moves the whole selection rigidly so that the first element that finds a snap partner lands on it.
    void applySnap();

    // The keyboard commands of one frame (the update runs them).
    void nudge(engine::Vector3 step);
    void deleteSelected();
    void duplicateSelected();

    // The nearest hit along the ray on terrain or on a collider whose owner (itself or a parent) is a
    // GroundRayTarget that accepts it; the editor's own handles never count. Distance +infinity and no
    // collider when there is none.
    static engine::RaycastHit groundRaycast(const engine::Ray& ray, float maxDistance = 10000.0f);
    // Whether the object is one of the editor's handles or lies under one.
    static bool isEditorHandle(engine::Transform* t);
    // The element owning the nearest collider along the ray that belongs to an element (the viewport
    // click); null when none.
    static engine::Component* elementUnder(const engine::Ray& ray, float maxDistance = 10000.0f);

    void awake() override { claimInstance(); }
    void start() override;
    void update() override;
    void onDestroy() override { releaseInstance(); }

private:
    std::int32_t editMode_ = 0;
    std::int32_t gizmoMode_ = 0;
    bool snapping_ = true;
    bool gizmoShown_ = false;
};

// The editor's viewport: pointer input that lands on no control and no handle. A left click selects
// the element under the pointer (or, in object mode, clears the selection); presses, drags (mouse
// buttons or two fingers) and the wheel go to the editor camera.
class EditorViewportInput : public engine::Cloneable<EditorViewportInput> {
public:
    const char* typeName() const override { return "EditorViewportInput"; }
    // Pixels a press must travel before it counts as a drag.
    float dragThreshold = 5.0f;

    // The click at a screen point (what a left click on the viewport does).
    static void clickAt(engine::Vector2 screen);
    void update() override;

private:
    int button_ = -1;
    bool dragging_ = false;
    bool twoFingers_ = false;
    engine::Vector2 press_, last_;
    std::shared_ptr<engine::PointerEventData> event_;
};
