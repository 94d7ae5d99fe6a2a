#include "environment/camera/PlayerOrbitCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "environment/player/Player.h"

using engine::Vector3;

namespace {
// The compass yaw of a direction, about world up from world forward.
float yawOf(Vector3 v) {
    Vector3 flat{v.x, 0.0f, v.z};
    return flat.sqrMagnitude() > 1e-8f ? Vector3::signedAngle(Vector3::forward(), flat, Vector3::up()) : 0.0f;
}
}  // namespace

void PlayerOrbitCamera::resetView() {
    OrbitCamera::resetView();
    engine::Transform* parent = transform()->parent();
    setOrbit(yawOf(parent ? parent->forward() : Vector3::forward()), rotationY, targetDistance);
}

void PlayerOrbitCamera::syncFromTransform() { rotationX = yawOf(transform()->forward()); }

void PlayerOrbitCamera::lateUpdate() {
    OrbitCamera::lateUpdate();
    Player* p = gameObject()->getComponentInParent<Player>(true);
    if (!p || p->isStopped()) return;
    // The body is the orbit's parent: turning it must not move this frame's view.
    Vector3 at = transform()->position();
    engine::Quaternion rot = transform()->rotation();
    p->rotate(transform()->forward(), std::min(1.0f, turnSpeed * engine::Time::deltaTime()));
    transform()->setPositionAndRotation(at, rot);
}
