#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

// A simple chase camera: trails `target` at `distance` and `height`, easing its heading towards the
// target's, and looks a little above and ahead of it.
class FollowCamera : public engine::Cloneable<FollowCamera> {
public:
    engine::Ref<engine::Transform> target;
    float distance = 8.0f;
    float height = 3.0f;
    float targetUpOffset = 1.0f;
    float targetForwardOffset = 0.0f;
    float angleFollowStrength = 0.0f;

    const char* typeName() const override { return "FollowCamera"; }
    void lateUpdate() override;

    engine::Vector3 smoothedForward() const { return forward_; }
    float followAngle() const { return angle_; }

private:
    engine::Vector3 forward_;
    float angle_ = 0.0f;
};
