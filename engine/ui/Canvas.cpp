/*
 * Registers canvases with the UI system and fits each screen-space root to its screen or camera
 * view. Nested canvases look up the tree for what they do not decide: the root supplies event
 * camera and scale factor, while draw order comes from the nearest root or overriding canvas.
 * updateRootRect() combines the scale factor with the target's pixel size to set size, position,
 * rotation and scale; world-space canvases keep their own placement.
 */
#include "engine/ui/Canvas.h"

#include <atomic>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Starts at 1, so serial 0 marks a canvas that has not woken yet.
std::atomic<uint64_t> nextSerial{1};
}

void Canvas::awake() {
    ensureRectTransform(gameObject());
    serial_ = nextSerial++;
}

void Canvas::onEnable() {
    UISystem::get().registerCanvas(this);
    if (isRootCanvas()) updateRootRect();
}

void Canvas::onDisable() {
    if (auto* ui = UISystem::find()) ui->unregisterCanvas(this);
}

Camera* Canvas::worldCamera() const { return worldCamera_.get(); }

void Canvas::setWorldCamera(Camera* c) { worldCamera_ = c; }

RectTransform* Canvas::rectTransform() const { return gameObject() ? RectTransform::of(gameObject()) : nullptr; }

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject() ? gameObject()->parentObject() : nullptr;
    return !p || !p->getComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    // Walks all the way up without stopping at the first canvas found, so the topmost one wins.
    for (GameObject* p = gameObject() ? gameObject()->parentObject() : nullptr; p; p = p->parentObject())
        if (auto* above = p->getComponent<Canvas>()) c = above;
    return const_cast<Canvas*>(c);
}

Canvas* Canvas::sortingCanvas() const {
    if (isRootCanvas() || overrideSorting_) return const_cast<Canvas*>(this);
    GameObject* p = gameObject()->parentObject();
    // Not a root, so isRootCanvas() has already found a canvas above; the recursion ends at an
    // overriding canvas or the root.
    return p->getComponentInParent<Canvas>(true)->sortingCanvas();
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode_) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->worldCamera_.get();
        case RenderMode::WorldSpace: return root->worldCamera_ ? root->worldCamera_.get() : Camera::main();
    }
    return nullptr;
}

float Canvas::effectiveScaleFactor() const {
    const Canvas* root = rootCanvas();
    if (auto* scaler = root->getComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        Vector2 screen{float(Screen::width()), float(Screen::height())};
        // The scaler gets the camera's pixel size here, the same size updateRootRect() later
        // divides by the factor.
        if (root->renderMode_ == RenderMode::ScreenSpaceCamera && root->worldCamera_)
            screen = {float(root->worldCamera_->pixelWidth()), float(root->worldCamera_->pixelHeight())};
        return scaler->computeScaleFactor(screen);
    }
    return root->scaleFactor_;
}

void Canvas::updateRootRect() {
    if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    auto* rt = rectTransform();
    if (!rt) return;
    float s = effectiveScaleFactor();
    Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
    Transform* t = transform();
    if (rt->anchorMin() != Vector2(0, 0) || rt->anchorMax() != Vector2(0, 0)) rt->setAnchors({0, 0}, {0, 0});
    if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->setPivot({0.5f, 0.5f});
    if (!cam) {
        // At 1920x1080 with s = 2 the rect is 960x540 units, centred at (960, 540) and scaled by
        // 2, so it covers the screen's pixels exactly.
        Vector2 px{float(Screen::width()), float(Screen::height())};
        rt->setSizeDelta(px / s);
        Vector3 pos{px.x * 0.5f, px.y * 0.5f, 0.0f};
        if (t->position() != pos) t->setPosition(pos);
        if (t->rotation() != Quaternion::identity()) t->setRotation(Quaternion::identity());
        if (t->localScale() != Vector3(s, s, s)) t->setLocalScale({s, s, s});
        return;
    }
    // A plane in front of the camera that exactly fills its view.
    Vector2 px{float(cam->pixelWidth()), float(cam->pixelHeight())};
    float d = planeDistance_;
    float worldHeight = cam->orthographic() ? 2.0f * cam->orthographicSize()
                                            : 2.0f * d * std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
    Vector2 size = px / s;
    rt->setSizeDelta(size);
    // Turns canvas units into world units: orthographic size 5 gives a height of 10, and 1080
    // pixels at s = 2 give 540 units, so k is 10 / 540, about 0.0185. A zero height falls back to
    // 1 instead of dividing by it.
    float k = size.y > 0 ? worldHeight / size.y : 1.0f;
    Transform* ct = cam->transform();
    Vector3 pos = ct->position() + ct->forward() * d;
    if (t->position() != pos) t->setPosition(pos);
    if (t->rotation() != ct->rotation()) t->setRotation(ct->rotation());
    if (t->localScale() != Vector3(k, k, k)) t->setLocalScale({k, k, k});
}

}  // namespace engine
