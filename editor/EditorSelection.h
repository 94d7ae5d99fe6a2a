#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Component;
}

// What a scene part that owns colliders says about the editor's ground ray: whether a hit on one of
// its colliders counts as ground (world sections answer by their `ignoreRaycast`).
class GroundRayTarget {
public:
    virtual ~GroundRayTarget() = default;
    virtual bool acceptsGroundRay() const = 0;
};

// The world editor's selection. What the map, terrain and road code need of it so far: whether the
// editor runs in this scene (`isEditor`; the game scene clears it), the edit mode (0 none, 1 objects,
// 2 terrain), the selected elements, the snapping switch and the ground ray cast that lays road
// points on the ground. Every scene that opens a map or has terrain carries one.
class EditorSelection : public engine::Cloneable<EditorSelection>, public engine::SingleInstance<EditorSelection> {
public:
    const char* typeName() const override { return "EditorSelection"; }

    bool isEditor = true;
    // The selected elements (world sections), in selection order.
    std::vector<engine::Ref<engine::Component>> selecteds;

    // True while the world editor runs (an instance exists and says so).
    static bool editorRunning() { return instance && instance->isEditor; }

    std::int32_t getEditMode() const { return editMode_; }
    // Leaving terrain editing switches the terrain brush off.
    void setEditMode(std::int32_t mode);
    bool isSnapping() const { return snapping_; }
    void setSnapping(bool on) { snapping_ = on; }

    // Null or an element: without Left Shift held the selection is cleared first; an element is then
    // appended (also when it is selected already).
    void selectElement(engine::Component* element);
    bool isSelected(const engine::Component* element) const;

    // The nearest hit along the ray on terrain or on a collider whose owner (itself or a parent) is a
    // GroundRayTarget that accepts it; distance +infinity and no collider when there is none.
    static engine::RaycastHit groundRaycast(const engine::Ray& ray, float maxDistance = 10000.0f);

    void awake() override { claimInstance(); }
    void start() override;
    void onDestroy() override { releaseInstance(); }

private:
    std::int32_t editMode_ = 0;
    bool snapping_ = true;
};
