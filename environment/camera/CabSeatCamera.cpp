/*
 * Each late update the camera input becomes a clamped yaw and pitch, which apply() combines with
 * the rig's pose, the seat settings and any lean into one world pose for both head and game
 * camera. apply() uses up the stored input, so resetView() clears it first and can share the same
 * path without adding an old step.
 */
#include "environment/camera/CabSeatCamera.h"

#include "core/input/InputManager.h"
#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "environment/camera/GameCamera.h"

using engine::Quaternion;
using engine::Vector3;

// At yaw -101.25 the clamp yields 11.25, and 11.25 / 22.5 * 45 gives 22.5 extra degrees.
float CabSeatCamera::extraPitch(float y) { return engine::Mathf::clamp(-90.0f - y, 0.0f, 22.5f) / 22.5f * 45.0f; }

void CabSeatCamera::onEnable() {
    CameraRig::onEnable();
    if (!head_) head_ = engine::GameObject::create("Head", transform())->transform();
    mountGameCamera(head_.get());
}

void CabSeatCamera::resetView() {
    CameraRig::resetView();
    yaw = 0.0f;
    pitch = startAngleY;
    input_ = Vector3::zero();
    apply();
}

void CabSeatCamera::lateUpdate() {
    if (InputManager* in = InputManager::instance) input_ = in->getCameraInput();
    apply();
}

void CabSeatCamera::apply() {
    yaw = engine::Mathf::clamp(yaw + input_.x * mouseSensitivity, minAngleX, maxAngleX);
    pitch += input_.y * mouseSensitivity;
    float e = extraPitch(yaw);
    // The limits follow the new yaw: with the default maximum a pitch of 105 at yaw -112.5 drops
    // to 60 once yaw is back at -90.
    pitch = engine::Mathf::clamp(pitch, minAngleY - e, maxAngleY + e);
    input_ = Vector3::zero();

    engine::Transform* rig = transform();
    engine::Transform* h = head_.get();
    if (!h) return;
    GameSettings* settings = GameSettings::instance;
    float seatX = settings ? settings->getFloat("Seat_X", 0.0f) : 0.0f;
    float seatY = settings ? settings->getFloat("Seat_Y", 0.0f) : 0.0f;
    Vector3 pos = rig->position() + rig->up() * (seatY * 0.1f) + rig->forward() * (seatX * 0.05f);
    engine::Transform* parent = rig->parent();
    Vector3 up = parent ? parent->up() : Vector3::up();
    auto leanAbout = [&](Vector3 localPivot, float degrees) {
        Vector3 pivot = parent ? parent->transformPoint(localPivot) : localPivot;
        pos = pivot + Quaternion::angleAxis(degrees, up) * (pos - pivot);
    };
    // With outAngle -100, yaw -130 leans by -30 degrees about outAxis, and yaw 130 by +30 about
    // outAxis2.
    if (yaw < outAngle) leanAbout(outAxis, yaw - outAngle);
    if (yaw > -outAngle) leanAbout(outAxis2, yaw + outAngle);
    Quaternion rot = Quaternion::angleAxis(yaw, up) * rig->rotation() * Quaternion::angleAxis(-pitch, Vector3::right());
    h->setPositionAndRotation(pos, rot);
    if (GameCamera* cam = GameCamera::existing()) cam->transform()->setPositionAndRotation(pos, rot);
}
