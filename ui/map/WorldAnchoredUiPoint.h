#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "ui/OverlapSpreader.h"

namespace engine {
class Animator;
class Camera;
class CanvasGroup;
class RectTransform;
class Transform;
}  // namespace engine
class WorldAnchoredUiPoint;

// The canvas side of one named group of world-anchored points: the points put their UI elements
// under `points`, and every 16th frame the group orders the visible ones along `orderAxis` so that
// the nearer are drawn on top. Groups register by name when they wake; the first of a name wins.
class UIPointsGroup : public engine::Cloneable<UIPointsGroup> {
public:
    const char* typeName() const override { return "UIPointsGroup"; }

    std::string group;
    engine::Ref<engine::Transform> points;
    // Zero: no ordering. Points farther along the axis come first (drawn below).
    engine::Vector3 orderAxis{0.0f, 0.0f, 0.0f};

    static UIPointsGroup* find(const std::string& name);
    // Files the point under its group and moves its element under that group's `points`.
    static bool addPoint(WorldAnchoredUiPoint* point);
    // Orders the visible points now (the frame test aside).
    void orderPoints();
    // Where the group's points that keep clear put their elements this frame.
    OverlapSpreader spreader;
    const std::vector<engine::Ref<WorldAnchoredUiPoint>>& registered() const { return registered_; }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static std::map<std::string, UIPointsGroup*>& registry();
    std::vector<engine::Ref<WorldAnchoredUiPoint>> registered_;
    int phase_ = -1;
};

// On a world object: keeps a UI element over the object's projection in the view of its group's
// camera, shows it by zoom, distance and line of sight, fades it and optionally keeps it inside the
// canvas. A point that leaves the view is flagged off screen and its element shrunk to nothing (its
// position stays finite); a point whose group does not exist is never placed.
class WorldAnchoredUiPoint : public engine::Cloneable<WorldAnchoredUiPoint> {
public:
    const char* typeName() const override { return "WorldAnchoredUiPoint"; }

    std::string group;
    engine::Ref<engine::RectTransform> UI;
    float maxSize = -1.0f;
    float maxDistance = -1.0f;
    float raycastTolerance = -1.0f;
    float fadeSpeed = 1.0f;
    bool rotate = false;
    bool clamp = false;
    bool projectOnZ = false;
    engine::Vector3 offset{0.0f, 0.0f, 0.0f};
    bool optimizeUpdate = false;
    bool active = true;
    // The element steps up out of the way of the group's elements placed before it in the frame
    // (map buttons of places that lie close together).
    bool keepClear = false;

    bool isOnScreen() const { return onScreen_; }
    // +1 shown, -1 hidden, as the last update decided.
    int showState() const { return state_; }
    // Whether the point found its group (and so is placed at all).
    bool placed() const { return placed_; }
    // Whether something of the "Clickable" layer lies between the camera and the point.
    static bool occluded(engine::Vector3 cameraPos, engine::Vector3 pointPos, float tolerance, int layerMask);
    // Places the element now (tests; the frame does it after every update).
    void place();

    void start() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void setOnScreen(bool on);
    engine::Camera* camera_ = nullptr;
    engine::CanvasGroup* canvasGroup_ = nullptr;
    engine::Animator* animator_ = nullptr;
    engine::Ref<engine::RectTransform> canvasRect_;
    int layerMask_ = 0;
    bool onScreen_ = false;
    bool placed_ = false;
    int state_ = 1;
    int phase_ = -1;
};
