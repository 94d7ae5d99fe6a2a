#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "environment/camera/CameraRig.h"

// Glides the game camera to a chosen pose (a clickable object, a workshop part) and, on release,
// back to where it was, handing the view back to the rig that had it. Runs in real time, so it also
// works while game time is stopped. Its object is off except while it glides or rests at a pose.
class FocusCamera : public engine::Cloneable<FocusCamera, CameraRig>, public engine::SingleInstance<FocusCamera> {
public:
    // Seconds of real time per glide.
    float delay = 1.0f;

    const char* typeName() const override { return "FocusCamera"; }

    // The scene's focus camera, made on first use.
    static FocusCamera* get();

    void focusOn(engine::Vector3 position, engine::Quaternion rotation);
    void release();
    bool isReturning() const { return returning_; }
    CameraRig* savedRig() const { return savedRig_.get(); }

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::Vector3 startPos_, targetPos_, savedPos_;
    engine::Quaternion startRot_, targetRot_, savedRot_;
    float elapsed_ = 0.0f;
    bool returning_ = false;
    bool hasSavedPose_ = false;
    bool focusing_ = false;
    engine::Ref<CameraRig> savedRig_;
};
