#pragma once
#include "engine/math/Vector3.h"
#include "environment/camera/CameraRig.h"

// The first-person view of the player on foot: yaw about world up and pitch within +-85 degrees;
// the player's body turns with the yaw every frame, so it always walks where the view looks.
class OnFootLookCamera : public engine::Cloneable<OnFootLookCamera, CameraRig> {
public:
    static constexpr float pitchLimit = 85.0f;

    float mouseSensitivity = 0.25f;
    float startAngleY = -10.0f;
    float angleX = 0.0f;
    float angleY = 0.0f;

    const char* typeName() const override { return "OnFootLookCamera"; }

    // Yaw 0 is the body's heading, so a reset keeps the way the player faces.
    void resetView() override;
    void syncFromTransform() override;

    void onEnable() override;
    void lateUpdate() override;

private:
    void apply();
    engine::Vector3 input_;
};
