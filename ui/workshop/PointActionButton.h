#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine
class ModPoint;
class ModPointButtons;

// The world button of a mod point: a screen button that follows the point on the vehicle while the
// workshop menu offers its points, and selects the point when pressed. It sits on the root of the
// "ModButtons/<type>" template, an overlay canvas made under the point's buttons object; the canvas
// moves to the scene's root (an overlay canvas under a moving vehicle would be placed with it) and
// goes when the object it was made under goes.
class PointActionButton : public engine::Cloneable<PointActionButton> {
public:
    const char* typeName() const override { return "PointActionButton"; }

    engine::Ref<engine::Button> button;
    engine::Ref<ModPoint> point;
    engine::Ref<ModPointButtons> buttons;
    // How much shorter than the camera distance an occlusion ray would be (kept from the buttons).
    float raycastTolerance = 1.0f;

    void bindPoint(ModPoint* p, ModPointButtons* b);
    void press();

    void awake() override;
    void lateUpdate() override;

private:
    engine::Ref<engine::Transform> target_;
    bool followed_ = false;
};
