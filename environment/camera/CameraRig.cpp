/*
 * Keeps `actual` pointing at the rig in charge, driven by the enable and disable callbacks.
 * activate() only switches objects or components, and the handover itself happens in onEnable().
 */
#include "environment/camera/CameraRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "environment/camera/GameCamera.h"

bool CameraRig::activate(engine::GameObject* rig) {
    CameraRig* r = rig ? rig->getComponent<CameraRig>() : nullptr;
    if (!r) return false;
    if (actual == r && rig->activeInHierarchy()) return true;
    if (rig->activeSelf() && !r->enabled()) r->setEnabled(true);
    else if (rig->activeSelf()) rig->setActive(false);
    rig->setActive(true);
    return true;
}

void CameraRig::onEnable() {
    engine::Log::info("Enable: ", gameObject()->name());
    if (actual && actual != this) {
        CameraRig* previous = actual;
        // Detached first, or the camera would be switched off along with the old rig's object.
        if (GameCamera* cam = GameCamera::existing()) cam->transform()->setParent(nullptr, true);
        // Set before the old rig goes off, so its onDisable sees another rig here and does not
        // clear the pointer.
        actual = this;
        previous->gameObject()->setActive(false);
    }
    actual = this;
}

void CameraRig::onDisable() {
    engine::Log::info("Disable: ", gameObject()->name());
    if (actual == this) actual = nullptr;
}

GameCamera* CameraRig::mountGameCamera(engine::Transform* mount) {
    GameCamera* cam = GameCamera::getGameCamera();
    if (cam && mount && cam->transform()->parent() != mount) {
        cam->transform()->setParent(mount, false);
        cam->transform()->setLocalPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());
    }
    return cam;
}
