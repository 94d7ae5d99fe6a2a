#include "environment/camera/FocusCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "environment/camera/GameCamera.h"

using engine::Quaternion;
using engine::Vector3;

FocusCamera* FocusCamera::get() {
    if (instance) return instance;
    auto* o = engine::GameObject::create("FocusCamera");
    o->addComponent<FocusCamera>();
    return instance;
}

void FocusCamera::awake() {
    claimInstance();
    gameObject()->setActive(false);
}

void FocusCamera::onDestroy() { releaseInstance(); }

void FocusCamera::onEnable() {
    // Only a focus makes it a rig; waking does not take the view.
    if (!focusing_) return;
    CameraRig::onEnable();
    GameCamera* cam = GameCamera::getGameCamera();
    if (cam && cam->transform()->parent() != transform()) cam->transform()->setParent(transform(), true);
}

void FocusCamera::focusOn(Vector3 position, Quaternion rotation) {
    GameCamera* cam = GameCamera::getGameCamera();
    Vector3 camPos = cam ? cam->transform()->position() : transform()->position();
    Quaternion camRot = cam ? cam->transform()->rotation() : transform()->rotation();
    // Only the first focus saves: one release returns to the view from before it.
    if (CameraRig::actual && CameraRig::actual != this && !savedRig_) {
        savedRig_ = CameraRig::actual;
        engine::Log::info("Focus from ", CameraRig::actual->gameObject()->name());
    }
    // Saved even without a rig, so a release never glides to the world origin.
    if (!hasSavedPose_) {
        savedPos_ = camPos;
        savedRot_ = camRot;
        hasSavedPose_ = true;
    }
    targetPos_ = position;
    targetRot_ = rotation;
    startPos_ = camPos;
    startRot_ = camRot;
    transform()->setPositionAndRotation(camPos, camRot);
    elapsed_ = 0.0f;
    returning_ = false;
    focusing_ = true;
    CameraRig::activate(gameObject());
}

void FocusCamera::release() {
    if (returning_ || !hasSavedPose_) return;
    targetPos_ = savedPos_;
    targetRot_ = savedRot_;
    startPos_ = transform()->position();
    startRot_ = transform()->rotation();
    elapsed_ = 0.0f;
    returning_ = true;
}

void FocusCamera::lateUpdate() {
    elapsed_ += engine::Time::unscaledDeltaTime();
    float a = engine::Mathf::smoothStep(0.0f, 1.0f, delay > 0.0f ? elapsed_ / delay : 1.0f);
    Vector3 pos = Vector3::lerp(startPos_, targetPos_, a);
    Quaternion rot = Quaternion::lerp(startRot_, targetRot_, a);
    transform()->setPositionAndRotation(pos, rot);
    if (GameCamera* cam = GameCamera::existing()) cam->transform()->setPositionAndRotation(pos, rot);
    if (a >= 1.0f && returning_) {
        CameraRig* back = savedRig_.get();
        savedRig_ = engine::Ref<CameraRig>();
        hasSavedPose_ = false;
        returning_ = false;
        focusing_ = false;
        // The saved rig switches this one off; without one the camera stays where it came back to.
        if (back) activate(back->gameObject());
        else gameObject()->setActive(false);
    }
}
