#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "environment/camera/CameraRig.h"

namespace engine {
class Transform;
}

// The in-cab seat view: yaw and pitch within limits (with extra pitch when looking back over the
// left shoulder), the head moved by the seat settings "Seat_X"/"Seat_Y", and leaning out of the side
// windows past `outAngle`. The game camera rides on a head object under the rig.
class CabSeatCamera : public engine::Cloneable<CabSeatCamera, CameraRig> {
public:
    float mouseSensitivity = 0.25f;
    float startAngleY = -10.0f;
    float minAngleX = -150.0f;
    float maxAngleX = 150.0f;
    float minAngleY = -60.0f;
    float maxAngleY = 60.0f;
    // Past this yaw (to the left; its negative to the right) the head leans out about the pivots,
    // given in the rig parent's space. The default never leans.
    float outAngle = -180.0f;
    engine::Vector3 outAxis;
    engine::Vector3 outAxis2;
    float yaw = 0.0f;
    float pitch = 0.0f;

    const char* typeName() const override { return "CabSeatCamera"; }

    // Extra pitch range at this yaw: 0 down to yaw -90, growing to 45 at yaw -112.5 and beyond.
    static float extraPitch(float yaw);

    void resetView() override;
    engine::Transform* head() const { return head_.get(); }

    void onEnable() override;
    void lateUpdate() override;

private:
    void apply();
    engine::Ref<engine::Transform> head_;
    engine::Vector3 input_;
};
