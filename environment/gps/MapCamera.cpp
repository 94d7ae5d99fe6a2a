/*
 * Drives a top-down orthographic map view from a ground point and a zoom, where 0 gives minSize
 * and 1 gives maxSize. Input and jumps only change stored state; update then eases between two
 * ends, derives the size from the zoom, keeps the point within the map's bounds and places the
 * camera. Because update rewrites targetPos and zoom from those ends, a direct change to either
 * must be followed by settle. The texture helper also serves GpsCamera.
 */
#include "environment/gps/MapCamera.h"

#include <algorithm>
#include <cmath>

#include "career/MapPoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "environment/gps/GpsNavigator.h"
#include "world/gps/GpsMapBlocks.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

namespace {
// Fingers closer than this (pixels) give no usable pinch scale.
constexpr float kMinPinchDistance = 1.0f;
}  // namespace

void MapCamera::awake() {
    claimInstance();
    camera_ = getComponent<engine::Camera>();
    settle();
}

void MapCamera::onDestroy() { releaseInstance(); }

// Makes both ends of the ease equal to the current view, which also cancels a running moveTo.
void MapCamera::settle() {
    fromPos_ = toPos_ = targetPos;
    fromZoom_ = toZoom_ = zoom;
    easeTime_ = 0.0f;
}

// Starts an ease from wherever the view is now, even in the middle of another one. The world z
// goes into the y of the 2D point, and a zoom that is not finite keeps the current one.
void MapCamera::moveTo(Vector3 p, float z) {
    fromPos_ = targetPos;
    fromZoom_ = zoom;
    toPos_ = {p.x, p.z};
    toZoom_ = std::isfinite(z) ? z : zoom;
    easeTime_ = 0.0f;
}

void MapCamera::zoomBy(float delta) {
    if (!std::isfinite(delta)) return;
    zoom = Mathf::clamp01(zoom + delta);
    settle();
}

void MapCamera::drag(Vector2 d) {
    const int n = engine::Input::touchCount();
    Vector2 a, b;
    if (n >= 2) {
        a = engine::Input::getTouch(0).position;
        b = engine::Input::getTouch(1).position;
    }
    dragWith(d, n, a, b);
}

void MapCamera::dragWith(Vector2 d, int touchCount, Vector2 touch0, Vector2 touch1) {
    if (touchCount == 2) {
        const float distance = (touch1 - touch0).magnitude();
        // The first usable two-finger call only records the start; later calls scale from that
        // start, so errors do not add up from call to call.
        if (!pinchActive_) {
            // Two fingers on one spot give no scale to measure against: wait for them to part.
            if (!(distance >= kMinPinchDistance)) return;
            pinchStartDistance_ = distance;
            pinchStartSize_ = getOrthographicSize();
            pinchActive_ = true;
            return;
        }
        // Fingers pinched together zoom out as far as the map goes, never to an endless size.
        const float ratio = std::max(distance, kMinPinchDistance) / pinchStartDistance_;
        // Fingers that start 200 pixels apart at size 500 and spread to 400 give ratio 2 and size
        // 250, so the map comes closer.
        const float size = pinchStartSize_ / ratio;
        const float range = maxSize - minSize;
        float z = range != 0.0f ? (size - minSize) / range : 0.0f;
        if (!std::isfinite(z)) z = zoom;
        zoom = Mathf::clamp01(z);
        settle();
        return;
    }
    const int h = std::max(1, engine::Screen::height());
    // The orthographic size is half the view's height, so this is world units per pixel: size 540
    // on a 1080 pixel high screen gives 1.
    const float scale = 2.0f * getOrthographicSize() / static_cast<float>(h);
    if (std::isfinite(d.x) && std::isfinite(d.y)) targetPos = targetPos + d * scale;
    settle();
}

void MapCamera::centerOnPlayer() {
    if (GpsNavigator* gps = GpsNavigator::getInstanceOrFind())
        if (engine::Transform* t = gps->getFollowTarget()) {
            Vector3 p = t->position();
            targetPos = {p.x, p.z};
        }
    zoom = 0.0f;
    settle();
}

// Inverse of the zoom-to-size lerp in update, using half the longer ground side. With sizes from
// 100 to 1100, an 800 by 1200 box gives (600 - 100) / 1000 = 0.5. The result is not clamped: a box
// smaller than the closest view gives a negative zoom.
float MapCamera::zoomForBounds(const engine::Bounds& box) const {
    const Vector3 size = box.size();
    const float range = maxSize - minSize;
    if (range == 0.0f) return 0.0f;
    return (std::max(size.x, size.z) / 2.0f - minSize) / range;
}

float MapCamera::getOrthographicSize() const {
    // This is the size last applied to the camera, so a zoom changed since then shows up only
    // after the next update.
    if (camera_) return camera_->orthographicSize();
    return Mathf::lerp(minSize, maxSize, zoom);
}

std::shared_ptr<engine::RenderTexture> MapCamera::targetOfSize(engine::Camera* camera, int width, int height, int samples,
                                                              std::int32_t& rememberedWidth, std::int32_t& rememberedHeight) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (!camera) return nullptr;
    // The remembered size belongs to the caller, one pair per camera. A camera that has lost its
    // texture gets a new one even at the same size.
    if (camera->targetTexture() && width == rememberedWidth && height == rememberedHeight) return camera->targetTexture();
    auto rt = engine::RenderTexture::create(width, height, 0);
    rt->setAntiAliasing(samples);
    camera->setTargetTexture(rt);
    rememberedWidth = width;
    rememberedHeight = height;
    return rt;
}

std::shared_ptr<engine::RenderTexture> MapCamera::getRenderTexture(int width, int height) {
    return targetOfSize(camera_, width, height, 4, texWidth_, texHeight_);
}

std::optional<engine::Bounds> MapCamera::mapBounds(float placeMargin) {
    std::optional<engine::Bounds> world;
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    if (gps && gps->blocks() && gps->blocks()->hasBounds()) {
        const engine::Bounds local = gps->blocks()->bounds();
        const Vector3 a = gps->transform()->transformPoint(local.min()), b = gps->transform()->transformPoint(local.max());
        world.emplace();
        // A turned navigator can swap the corners on an axis, so they are sorted again after the
        // transform.
        world->setMinMax(Vector3::min(a, b), Vector3::max(a, b));
    }
    // Every place the map offers stays within reach, also one that no road leads to yet.
    for (int k = 0; k <= static_cast<int>(PointKind::TransportCompany); ++k)
        for (MapPoint* point : MapPoint::pointsOf(static_cast<PointKind>(k))) {
            const engine::Bounds around(point->transform()->position(), Vector3(2 * placeMargin, 0, 2 * placeMargin));
            if (!world) world = around;
            else world->encapsulate(around);
        }
    return world;
}

void MapCamera::update() {
    if (!camera_) return;
    // While the view is closed the ease clock stands still, so a moveTo made then plays once it
    // opens.
    if (!viewOpen_) {
        if (camera_->enabled()) camera_->setEnabled(false);
        return;
    }
    if (!camera_->enabled()) camera_->setEnabled(true);
    // Unscaled time keeps the map moving while game time is paused or slowed.
    easeTime_ += engine::Time::unscaledDeltaTime();
    const float a = delay > 0.0f ? Mathf::smoothStep(0.0f, 1.0f, easeTime_ / delay) : 1.0f;
    targetPos = {Mathf::lerpUnclamped(fromPos_.x, toPos_.x, a), Mathf::lerpUnclamped(fromPos_.y, toPos_.y, a)};
    zoom = Mathf::lerpUnclamped(fromZoom_, toZoom_, a);
    const float s = Mathf::lerp(minSize, maxSize, zoom);
    camera_->setOrthographic(true);
    camera_->setOrthographicSize(s);

    // Before any block has grown the bounds there is nothing to keep within.
    // At the closest zoom the view can centre on any place: the clamp keeps 0.8 of the view's
    // half-height inside the limits.
    if (auto bounds = mapBounds(0.8f * minSize)) {
        // A lone place at x = 0 with s = minSize = 100 has bounds of -80 to 80, widened here to
        // -100 to 100; the limit then leaves exactly x = 0, centred on the place.
        const Vector3 lo = bounds->min() - Vector3(0.2f * s, 0.0f, 0.2f * s);
        const Vector3 hi = bounds->max() + Vector3(0.2f * s, 0.0f, 0.2f * s);
        // When the view is wider than the limits it rests on their middle; std::clamp also needs
        // its low bound not to exceed the high one.
        auto limit = [s](float v, float l, float h) { return l + s > h - s ? (l + h) / 2.0f : std::clamp(v, l + s, h - s); };
        targetPos.x = limit(targetPos.x, lo.x, hi.x);
        targetPos.y = limit(targetPos.y, lo.z, hi.z);
    }
    transform()->setPosition({targetPos.x, 1000.0f, targetPos.y});
    // Straight down, world +z at the top of the view.
    transform()->setRotation(engine::Quaternion::lookRotation(Vector3(0, -1, 0), Vector3(0, 0, 1)));
    // Ends the pinch once the finger count changes, so the next one measures from a fresh distance
    // and size.
    if (pinchActive_ && engine::Input::touchCount() != 2) pinchActive_ = false;
}
