#pragma once
#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}
class GameCamera;

// The base of every camera rig (orbit, cab seat, on foot, focus, map). One rig is active at a
// time: enabling one hands the game camera over (detached from the old rig at its world pose) and
// switches the previous rig's object off. Each rig then places the game camera itself.
class CameraRig : public engine::Cloneable<CameraRig> {
public:
    // The active rig, or null.
    static inline CameraRig* actual = nullptr;

    const char* typeName() const override { return "CameraRig"; }

    // Takes the rig's angles from its transform's current rotation (after a restore or a teleport).
    virtual void syncFromTransform() {}
    // Puts the rig back to its start pose.
    virtual void resetView() {}

    // Makes the rig on `rig` the active one (re-enabling it when it is active but not `actual`).
    // False when the object has no rig.
    static bool activate(engine::GameObject* rig);

    void onEnable() override;
    void onDisable() override;

protected:
    // Makes sure the game camera exists and rides on `mount` (this rig's transform or a child of it)
    // at its origin; null without a game camera.
    static GameCamera* mountGameCamera(engine::Transform* mount);
};
