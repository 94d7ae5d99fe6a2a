#pragma once
#include "environment/camera/OrbitCamera.h"

// The orbit view around the player on foot. The yaw is kept on the compass (the body turns, the
// view does not follow it), and while the player walks its body turns towards the view, so the
// movement keys go where the camera looks.
class PlayerOrbitCamera : public engine::Cloneable<PlayerOrbitCamera, OrbitCamera> {
public:
    // Share of the remaining turn the body makes per second while walking.
    float turnSpeed = 8.0f;

    PlayerOrbitCamera() { notAlign = true; }
    const char* typeName() const override { return "PlayerOrbitCamera"; }

    // Starts behind the player, whichever way it faces.
    void resetView() override;
    void syncFromTransform() override;
    void lateUpdate() override;
};
