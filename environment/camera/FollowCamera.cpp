/*
 * Each late update eases a stored heading towards the target's, places the camera behind along it,
 * then aims and optionally twists the view.
 */
#include "environment/camera/FollowCamera.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using engine::Vector3;

void FollowCamera::lateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Transform* self = transform();
    Vector3 fwd = t->forward();
    // A 0.02 s frame closes 2% of the remaining gap.
    forward_ = Vector3::lerp(forward_, fwd, engine::Time::deltaTime());
    Vector3 toTarget = t->position() - self->position();
    // Signed angle about world up from the target's heading to the line from camera to target,
    // measured before this frame's move; 0 when directly behind.
    angle_ = std::atan2(Vector3::dot(Vector3::up(), Vector3::cross(fwd, toTarget)), Vector3::dot(fwd, toTarget)) *
             engine::Mathf::Rad2Deg;
    self->setPosition(t->position() - forward_ * distance + Vector3::up() * height);
    self->lookAt(t->position() + Vector3::up() * targetUpOffset + fwd * targetForwardOffset);
    self->setRotation(engine::Quaternion::angleAxis(-angle_ * angleFollowStrength, Vector3::up()) * self->rotation());
}
