#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

namespace engine {
class Button;
class Camera;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class ModPoint;
class ModPointButtons;
class VehicleSet;

// The world button of a mod point: a screen button that stands for the point on the vehicle while
// the workshop menu offers its points, and selects the point when pressed. It sits on the root of
// the "ModButtons/<type>" template, an overlay canvas made under the point's buttons object; the
// canvas moves to the scene's root (an overlay canvas under a moving vehicle would be placed with
// it) and goes when the object it was made under goes.
//
// The buttons do not sit on the vehicle: they stand in a column beside it, on the side of the
// screen their point is on, each as high as its point allows and joined to it by a thin leader
// ending in a dot on the point. Where the set has more than one unit, each names its unit.
class PointActionButton : public engine::Cloneable<PointActionButton> {
public:
    const char* typeName() const override { return "PointActionButton"; }

    engine::Ref<engine::Button> button;
    // The button's own name and, under it, the unit's (both on the button).
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> caption;
    // The line from the point to the button and the dot on the point (shown with the button).
    engine::Ref<engine::RectTransform> leader;
    engine::Ref<engine::RectTransform> marker;
    engine::Ref<ModPoint> point;
    engine::Ref<ModPointButtons> buttons;
    // How much shorter than the camera distance an occlusion ray would be (kept from the buttons).
    float raycastTolerance = 1.0f;

    void bindPoint(ModPoint* p, ModPointButtons* b);
    void press();

    // The name of the point's unit for its button ("Tractor", "Trailer", numbered when a set has
    // several of a kind); empty for a point of a set of one unit.
    static std::string unitCaption(const ModPoint* p);
    // The screen rectangle (pixels, from the lower left) of what the set's units draw, seen by
    // `camera`; false when nothing of it lies in front of the camera.
    static bool vehicleScreenRect(const engine::Camera* camera, const VehicleSet* set, engine::Rect& out);

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    // Places every offered button of the frame at once (the first button's late update does it).
    static void layoutAll();
    void showCallout(bool shown);
    void refreshCaption();

    engine::Ref<engine::Transform> target_;
    bool followed_ = false;
    bool captionDone_ = false;
};
