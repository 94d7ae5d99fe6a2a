#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Camera;

// Lets pointers reach world colliders: on a camera's object, it casts the pointer's view ray into the
// physics world on the layers of `eventMask` (and the camera's culling mask), after the UI had its turn.
class PhysicsRaycaster : public Cloneable<PhysicsRaycaster> {
public:
    const char* typeName() const override { return "PhysicsRaycaster"; }

    int32_t eventMask = -1;
    // Also hit trigger colliders.
    bool hitTriggers = true;
    // A hit of a raycaster with a higher priority wins over nearer hits of lower ones (handles that
    // must stay pickable inside or behind what they act on).
    int priority = 0;

    Camera* eventCamera() const;
    // The nearest collider under the screen point; false when none (or the point is off this camera).
    bool raycast(Vector2 screenPoint, RaycastResult& result) const;

    // The enabled raycasters, highest camera depth first.
    static std::vector<PhysicsRaycaster*> active();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
