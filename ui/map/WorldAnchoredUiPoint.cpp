/*
 * Keeps canvas elements over points of the world. A group enters a registry by name in awake; a
 * point's start looks that name up, so the group must have woken first. The point then projects
 * its world position through its camera in lateUpdate, decides between shown and hidden, and
 * moves, scales and fades its element. Meanwhile the group reorders the visible elements among
 * their siblings, so that overlaps follow orderAxis.
 */
#include "ui/map/WorldAnchoredUiPoint.h"

#include <algorithm>
#include <cmath>

#include "core/runtime/GameUtils.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "environment/camera/CameraGroupRegistry.h"

using engine::Vector2;
using engine::Vector3;

// --- group -------------------------------------------------------------------------------------

std::map<std::string, UIPointsGroup*>& UIPointsGroup::registry() {
    // Built on first use, so it exists whichever group wakes first. It holds plain pointers, which
    // is why onDestroy must remove them.
    static std::map<std::string, UIPointsGroup*> groups;
    return groups;
}

UIPointsGroup* UIPointsGroup::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

bool UIPointsGroup::addPoint(WorldAnchoredUiPoint* point) {
    if (!point) return false;
    UIPointsGroup* g = find(point->group);
    if (!g) return false;
    // A point without an element is registered too; orderPoints passes over it.
    g->registered_.emplace_back(point);
    if (point->UI && g->points) point->UI->transform()->setParent(g->points.get(), false);
    return true;
}

void UIPointsGroup::awake() {
    engine::Log::info("UI Points group ", group, " initialized");
    registry().emplace(group, this);  // a name already taken stays with its first group
}

void UIPointsGroup::onDestroy() {
    // Only its own name: a second group of the same name never held it.
    auto it = registry().find(group);
    if (it != registry().end() && it->second == this) registry().erase(it);
}

void UIPointsGroup::update() {
    if (GameUtils::everyNthFrame(phase_, 16)) orderPoints();
}

void UIPointsGroup::orderPoints() {
    // Points destroyed since the last pass leave here, so the loop below can dereference every
    // entry.
    std::erase_if(registered_, [](const auto& p) { return !p; });
    std::vector<std::pair<long long, WorldAnchoredUiPoint*>> visible;
    for (const auto& ref : registered_) {
        WorldAnchoredUiPoint* p = ref.get();
        if (!p->gameObject()->activeInHierarchy() || !p->isOnScreen() || !p->UI) continue;
        visible.emplace_back(0, p);
    }
    if (orderAxis.sqrMagnitude() > 0.0f) {
        // One key per point (thousandths along the axis), so the order is a strict weak one.
        for (auto& [key, p] : visible) {
            const double along = Vector3::dot(orderAxis, p->UI->anchoredPosition3D());
            // 1.2345 along the axis becomes 1234. A value that is not finite gets 0, since casting
            // it to an integer is undefined.
            key = std::isfinite(along) ? static_cast<long long>(std::floor(along * 1000.0)) : 0;
        }
        // Largest key first: with 300 and 100, the element with 100 is moved last and ends as the
        // last sibling. Equal keys keep their order of registration.
        std::stable_sort(visible.begin(), visible.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    for (auto& [key, p] : visible) p->UI->transform()->setAsLastSibling();
}

// --- point -------------------------------------------------------------------------------------

void WorldAnchoredUiPoint::start() {
    camera_ = CameraGroupRegistry::findGroupCamera(group);
    if (UI) {
        canvasGroup_ = UI->gameObject()->getComponent<engine::CanvasGroup>();
        animator_ = UI->gameObject()->getComponent<engine::Animator>();
        if (animator_) animator_->setLogWarnings(false);
    }
    layerMask_ = engine::LayerMask::getMask({"Clickable"});
    // On failure placed_ stays false and place returns at once.
    if (UIPointsGroup::addPoint(this)) {
        placed_ = true;
        if (UI)
            if (engine::Canvas* c = UI->gameObject()->getComponentInParent<engine::Canvas>())
                if (engine::Canvas* root = c->rootCanvas()) canvasRect_ = engine::RectTransform::of(root->gameObject());
    } else {
        engine::Log::warning("UI Points Group ", group, " not initialized");
    }
    // A first position right away, as a throttled lateUpdate may not place the element for some
    // frames.
    if (placed_ && camera_ && UI && canvasRect_) {
        const engine::Rect r = canvasRect_->rect();
        // Viewport coordinates run from 0 to 1; taking off a half puts zero at the canvas centre.
        // On a canvas 1920 wide, 0.75 becomes 0.25 and then 480.
        const Vector3 v = camera_->worldToViewportPoint(transform()->position()) - Vector3(0.5f, 0.5f, 0.5f);
        UI->setAnchoredPosition3D({v.x * r.width, v.y * r.height, v.z});
    }
}

bool WorldAnchoredUiPoint::occluded(Vector3 cameraPos, Vector3 pointPos, float tolerance, int layerMask) {
    engine::PhysicsWorld* world = engine::PhysicsWorld::find();
    if (!world) return false;
    // From the camera towards the point, stopping short of it by the tolerance.
    const Vector3 toPoint = pointPos - cameraPos;
    // A point 10 away with a tolerance of 0.5 is tested over 9.5, so a collider right at the point
    // does not hide it.
    const float distance = toPoint.magnitude() - tolerance;
    if (distance <= 0.0f) return false;
    // Trigger colliders block the view as well.
    return world->raycast(cameraPos, toPoint.normalized(), distance, layerMask, engine::QueryTriggerInteraction::Collide);
}

void WorldAnchoredUiPoint::setOnScreen(bool on) {
    onScreen_ = on;
    // Out of sight without leaving the canvas's number range: the element shrinks to nothing.
    if (UI) UI->transform()->setLocalScale(on ? Vector3(1, 1, 1) : Vector3(0, 0, 0));
}

void WorldAnchoredUiPoint::lateUpdate() {
    if (optimizeUpdate && !GameUtils::everyNthFrame(phase_, 10)) return;
    place();
}

void WorldAnchoredUiPoint::place() {
    if (!placed_ || !camera_ || !UI || !canvasRect_ || !UI->gameObject()->activeInHierarchy()) return;
    const Vector3 pos = transform()->position();
    const Vector3 camPos = camera_->transform()->position();
    // 1 shows and -1 hides; the value is also the sign of the fade below.
    int state = active ? 1 : -1;
    // A negative limit switches its test off. Later tests run only while the state is still 1,
    // which leaves the raycast, the last of them, out for points already hidden.
    if (maxSize >= 0.0f && active) state = camera_->orthographicSize() < maxSize ? 1 : -1;
    // Depth along the view direction, not straight-line distance: 30 ahead and 40 to the side
    // counts as 30.
    if (maxDistance >= 0.0f && state == 1)
        state = Vector3::dot(pos - camPos, camera_->transform()->forward()) < maxDistance ? 1 : -1;
    if (raycastTolerance >= 0.0f && state == 1) state = occluded(camPos, pos, raycastTolerance, layerMask_) ? -1 : 1;
    state_ = state;
    if (animator_) animator_->play(state == 1 ? "Show" : "Hide");

    const engine::Rect canvas = canvasRect_->rect();
    const Vector3 v = camera_->worldToViewportPoint(pos) - Vector3(0.5f, 0.5f, 0.5f);
    Vector3 at(v.x * canvas.width, v.y * canvas.height, projectOnZ ? 0.0f : v.z);
    at = at + offset;
    if (rotate) UI->transform()->setLocalRotation(transform()->rotation());
    if (clamp) {
        const engine::Rect own = UI->rect();
        const Vector2 pivot = UI->pivot();
        // Keeps the whole element inside: width 100 with a central pivot on a 1920 canvas may
        // range from -910 to 910. The element must not be wider than the canvas, or the bounds
        // handed to std::clamp would cross.
        at.x = std::clamp(at.x, own.width * pivot.x - canvas.width / 2.0f, canvas.width / 2.0f - own.width * (1.0f - pivot.x));
        at.y = std::clamp(at.y, own.height * pivot.y - canvas.height / 2.0f, canvas.height / 2.0f - own.height * (1.0f - pivot.y));
        UI->setAnchoredPosition3D(at);
        // A clamped element keeps its full scale wherever the point lies; hiding is left to the
        // animator and the fade.
        setOnScreen(true);
    } else {
        // The visible edges lie at -0.5 and 0.5, so this allows half a canvas beyond each side,
        // and an element partly in view is not cut off early.
        const bool on = std::isfinite(v.x) && std::isfinite(v.y) && v.x >= -1.0f && v.x <= 1.0f && v.y >= -1.0f &&
                        v.y <= 1.0f && v.z >= 0.0f;
        if (on && keepClear)
            if (UIPointsGroup* g = UIPointsGroup::find(group)) {
                // The spreader works on centres: the element's pivot may lie elsewhere.
                const engine::Rect own = UI->rect();
                // With a pivot at the bottom (y = 0) and a height of 40, the centre lies 20 above
                // the anchored position. The same vector is taken off again afterwards.
                const Vector2 toCentre{own.width * (0.5f - UI->pivot().x), own.height * (0.5f - UI->pivot().y)};
                const Vector2 centre = g->spreader.place(Vector2(at.x, at.y) + toCentre, {own.width, own.height});
                at.x = centre.x - toCentre.x;
                at.y = centre.y - toCentre.y;
            }
        if (on) UI->setAnchoredPosition3D(at);
        setOnScreen(on);
    }
    // With a fadeSpeed of 4 and an update every frame, a full fade takes a quarter of a second,
    // even while game time stands still.
    if (canvasGroup_)
        canvasGroup_->setAlpha(engine::Mathf::clamp01(canvasGroup_->alpha() +
                                                      static_cast<float>(state) * fadeSpeed * engine::Time::unscaledDeltaTime()));
}

// The element hangs under the group, not under this object, so disabling the point would not hide
// it by itself.
void WorldAnchoredUiPoint::onDisable() { setOnScreen(false); }

void WorldAnchoredUiPoint::onDestroy() {
    // For the same reason the element has to be destroyed explicitly.
    if (UI) engine::destroy(UI->gameObject());
}
