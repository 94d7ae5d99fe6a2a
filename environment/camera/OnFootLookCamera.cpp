/*
 * Keeps yaw and pitch as plain angles, adds the camera input each late update and writes the
 * result to the player's body, the rig and the game camera in that order. resetView() and
 * syncFromTransform() set the angles from the parent's heading or the rig's own rotation; only the
 * reset applies them at once.
 */
#include "environment/camera/OnFootLookCamera.h"

#include "core/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "environment/camera/GameCamera.h"
#include "environment/player/Player.h"

using engine::Quaternion;
using engine::Vector3;

void OnFootLookCamera::onEnable() {
    CameraRig::onEnable();
    mountGameCamera(transform());
}

void OnFootLookCamera::resetView() {
    CameraRig::resetView();
    engine::Transform* parent = transform()->parent();
    Vector3 heading = parent ? parent->forward() : Vector3::forward();
    heading.y = 0.0f;
    // The heading is flattened first so a tilted parent does not skew the yaw; a vertical one has
    // no heading and gives 0.
    angleX = heading.sqrMagnitude() > 1e-8f ? Vector3::signedAngle(Vector3::forward(), heading, Vector3::up()) : 0.0f;
    angleY = startAngleY;
    input_ = Vector3::zero();
    apply();
}

void OnFootLookCamera::syncFromTransform() {
    Vector3 f = transform()->forward();
    Vector3 flat{f.x, 0.0f, f.z};
    if (flat.sqrMagnitude() < 1e-8f) return;  // straight up or down: no heading to take
    angleX = Vector3::signedAngle(Vector3::forward(), flat, Vector3::up());
    // Negated to match apply(), which rotates by -angleY, so a synced view keeps its direction
    // within the pitch limit.
    angleY = engine::Mathf::clamp(-Vector3::signedAngle(flat, f, transform()->right()), -pitchLimit, pitchLimit);
}

void OnFootLookCamera::lateUpdate() {
    if (InputManager* in = InputManager::instance) input_ = in->getCameraInput();
    apply();
}

void OnFootLookCamera::apply() {
    angleX += input_.x * mouseSensitivity;
    // From 84 degrees, an input of 10 at sensitivity 0.25 would reach 86.5 and stops at 85.
    angleY = engine::Mathf::clamp(angleY + input_.y * mouseSensitivity, -pitchLimit, pitchLimit);
    input_ = Vector3::zero();
    Quaternion rot = Quaternion::angleAxis(angleX, Vector3::up()) * Quaternion::angleAxis(-angleY, Vector3::right());
    // The body turns first: the rig is its child and must end at this rotation.
    if (Player* p = gameObject()->getComponentInParent<Player>(true)) p->rotate(rot * Vector3::forward(), 1.0f);
    // Set in world space after the body has turned, which cancels the turn the rig inherited as
    // its child.
    transform()->setRotation(rot);
    if (GameCamera* cam = GameCamera::existing()) cam->transform()->setPositionAndRotation(transform()->position(), rot);
}
