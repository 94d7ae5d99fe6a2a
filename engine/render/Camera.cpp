/*
 * Finds the active cameras, hands drawing over to the RenderSystem, and converts points between
 * world, screen and viewport space. The conversions draw on pixelRect, projectionMatrix and
 * worldToCameraMatrix, which are worked out afresh on each call, so a changed setting or a moved
 * transform shows at once. World points go through view and projection and then into the pixel
 * rect; the way back inverts those matrices. Cameras join the RenderSystem's list when enabled and
 * leave it when disabled, and the static lookups read that list.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

// Members start from their header defaults and copyFrom then fills them in, so a new setting has
// to be added there to reach the copy.
Camera::Camera(const Camera& other) : Cloneable<Camera>(other) { copyFrom(other); }

// One event shared by all cameras and built on first use, so listeners can subscribe before any
// camera exists.
Event<Camera*>& Camera::onPreCull() {
    static Event<Camera*> e;
    return e;
}
Event<Camera*>& Camera::onPreRender() {
    static Event<Camera*> e;
    return e;
}
Event<Camera*>& Camera::onPostRender() {
    static Event<Camera*> e;
    return e;
}

Camera* Camera::main() {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    auto* rs = rt->findSystem<RenderSystem>();
    if (!rs) return nullptr;
    // Holds the fallback while the scan goes on, since a tagged camera later in the list still
    // wins over an earlier untagged one.
    Camera* first = nullptr;
    for (Camera* c : rs->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Camera* Camera::current() {
    Runtime* rt = Runtime::currentOrNull();
    auto* rs = rt ? rt->findSystem<RenderSystem>() : nullptr;
    return rs ? rs->currentCamera() : nullptr;
}

// Returns a separate list, so cameras joining or leaving the system do not disturb a caller's loop
// over it.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Runtime* rt = Runtime::currentOrNull();
    if (auto* rs = rt ? rt->findSystem<RenderSystem>() : nullptr)
        for (Camera* c : rs->cameras())
            if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::copyFrom(const Camera& o) {
    fieldOfView_ = o.fieldOfView_;
    orthographic_ = o.orthographic_;
    orthographicSize_ = o.orthographicSize_;
    aspect_ = o.aspect_;
    near_ = o.near_;
    far_ = o.far_;
    rect_ = o.rect_;
    depth_ = o.depth_;
    cullingMask_ = o.cullingMask_;
    clearFlags_ = o.clearFlags_;
    background_ = o.background_;
    // Both cameras then share one render texture, not a duplicate of it.
    target_ = o.target_;
    targetFace_ = o.targetFace_;
    allowHDR_ = o.allowHDR_;
    allowMSAA_ = o.allowMSAA_;
    occlusion_ = o.occlusion_;
    projectionOverride_ = o.projectionOverride_;
    worldToCameraOverride_ = o.worldToCameraOverride_;
}

void Camera::onEnable() { Runtime::current().system<RenderSystem>().registerCamera(this); }

void Camera::onDisable() {
    // A missing RenderSystem is accepted here, as there is then no list to leave.
    if (auto* rs = Runtime::current().findSystem<RenderSystem>()) rs->unregisterCamera(this);
}

void Camera::render() { Runtime::current().system<RenderSystem>().renderCamera(*this); }

bool Camera::renderToCubemap(const std::shared_ptr<RenderTexture>& cube, int faceMask) {
    if (!cube || cube->dimension() != TextureDimension::Cube) return false;
    return Runtime::current().system<RenderSystem>().renderCameraToCubemap(*this, cube, faceMask);
}

// The camera's own target comes first, then the screen override, then the real screen.
// targetHeight must keep the same order, or the two sizes could come from different surfaces.
int Camera::targetWidth() const {
    if (target_) return target_->width();
    if (auto* o = RenderSystem::screenOverride()) return o->width();
    return Screen::width();
}
int Camera::targetHeight() const {
    if (target_) return target_->height();
    if (auto* o = RenderSystem::screenOverride()) return o->height();
    return Screen::height();
}

Rect Camera::pixelRect() const {
    // Clamps the edges, not the size, so a rect hanging off the target is cut rather than shifted.
    // With x = -0.5 and width = 1 on an 800-pixel target, the edges become 0 and 0.5, giving 400
    // pixels from 0.
    float x0 = Mathf::clamp01(rect_.x), y0 = Mathf::clamp01(rect_.y);
    float x1 = Mathf::clamp01(rect_.x + rect_.width), y1 = Mathf::clamp01(rect_.y + rect_.height);
    float w = float(targetWidth()), h = float(targetHeight());
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

// Stays at least 1 even for an empty rect, unlike pixelRect, whose size can be zero.
int Camera::pixelWidth() const { return std::max(1, int(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, int(std::lround(pixelRect().height))); }

float Camera::aspect() const {
    // Zero or less means unset. The left half of a 1920x1080 target then gives 960 / 1080, about
    // 0.89.
    if (aspect_ > 0.0f) return aspect_;
    Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (projectionOverride_) return *projectionOverride_;
    float a = aspect();
    if (orthographic_) {
        // The size is half the view's height: 5 with aspect 2 spans 10 units up and 20 across.
        float h = orthographicSize_, w = h * a;
        return Matrix4x4::ortho(-w, w, -h, h, near_, far_);
    }
    return Matrix4x4::perspective(fieldOfView_, a, near_, far_);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (worldToCameraOverride_) return *worldToCameraOverride_;
    const Transform* t = transform();
    // Unit scale keeps the object's own scale out of the view.
    Matrix4x4 pose = t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()) : Matrix4x4::identity();
    // Our camera looks along +z in a left-handed frame; OpenGL's view looks along -z.
    return Matrix4x4::scale({1, 1, -1}) * pose.inverse();
}

Vector3 Camera::viewPosition() const {
    if (worldToCameraOverride_) return worldToCameraOverride_->inverse().position();
    return transform() ? transform()->position() : Vector3();
}

Matrix4x4 Camera::calculateObliqueMatrix(Vector4 clip) const {
    Matrix4x4 p = projectionMatrix();
    auto sgn = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
    // The far corner of the view on the plane's positive side; scaling the plane by 2 / d makes
    // the new far plane pass through it.
    Vector4 q = p.inverse() * Vector4(sgn(clip.x), sgn(clip.y), 1.0f, 1.0f);
    float d = Vector4::dot(clip, q);
    if (std::fabs(d) < 1e-12f) return p;
    Vector4 c = clip * (2.0f / d);
    // Row 2 becomes the scaled plane minus row 3, so clip z + w is zero exactly on the plane,
    // which is the near-plane condition.
    p(2, 0) = c.x - p(3, 0);
    p(2, 1) = c.y - p(3, 1);
    p(2, 2) = c.z - p(3, 2);
    p(2, 3) = c.w - p(3, 3);
    return p;
}

Vector3 Camera::worldToScreenPoint(Vector3 p) const {
    Matrix4x4 v = worldToCameraMatrix();
    Vector3 vp = v.multiplyPoint3x4(p);
    Vector4 clip = projectionMatrix() * Vector4(vp, 1.0f);
    // Only a w near zero is replaced. Behind a perspective camera w is negative and mirrors x and
    // y; the negative z returned tells such points apart.
    float w = std::fabs(clip.w) < 1e-20f ? 1e-20f : clip.w;
    Rect r = pixelRect();
    return {r.x + (clip.x / w + 1.0f) * 0.5f * r.width, r.y + (clip.y / w + 1.0f) * 0.5f * r.height, -vp.z};
}

Vector3 Camera::worldToViewportPoint(Vector3 p) const { return screenToViewportPoint(worldToScreenPoint(p)); }

Vector3 Camera::screenToViewportPoint(Vector3 p) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (p.x - r.x) / r.width : 0.0f, r.height > 0 ? (p.y - r.y) / r.height : 0.0f, p.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 p) const {
    Rect r = pixelRect();
    return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

namespace {
Vector3 unproject(const Matrix4x4& inv, float x, float y, float z) {
    Vector4 h = inv * Vector4(x, y, z, 1.0f);
    // An inverse projection gives homogeneous points, so the divide is needed; the tiny floor
    // avoids dividing by zero.
    float w = std::fabs(h.w) < 1e-20f ? 1e-20f : h.w;
    return {h.x / w, h.y / w, h.z / w};
}
}  // namespace

Vector3 Camera::screenToWorldPoint(Vector3 p) const {
    Vector3 vpt = screenToViewportPoint(p);
    float nx = vpt.x * 2.0f - 1.0f, ny = vpt.y * 2.0f - 1.0f;
    Matrix4x4 invP = projectionMatrix().inverse();
    Vector3 n = unproject(invP, nx, ny, -1.0f), f = unproject(invP, nx, ny, 1.0f);
    float dz = f.z - n.z;
    // View space looks along -z, so the wanted point has z = -p.z on the line from near to far.
    // With near 0.3, far 1000 and p.z = 10, t = (-10 + 0.3) / -999.7, about 0.0097. t is not
    // clamped, so depths outside the clip planes extend the same line.
    float t = std::fabs(dz) < 1e-20f ? 0.0f : (-p.z - n.z) / dz;
    Vector3 view = n + (f - n) * t;
    return worldToCameraMatrix().inverse().multiplyPoint3x4(view);
}

Vector3 Camera::viewportToWorldPoint(Vector3 p) const { return screenToWorldPoint(viewportToScreenPoint(p)); }

Ray Camera::screenPointToRay(Vector3 p) const {
    // p.z plays no part: the ray starts on the near plane and heads for the same screen position
    // on the far plane.
    Vector3 vpt = screenToViewportPoint(p);
    float nx = vpt.x * 2.0f - 1.0f, ny = vpt.y * 2.0f - 1.0f;
    Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
    Vector3 n = unproject(inv, nx, ny, -1.0f), f = unproject(inv, nx, ny, 1.0f);
    return Ray(n, f - n);
}

Ray Camera::viewportPointToRay(Vector3 p) const { return screenPointToRay(viewportToScreenPoint(p)); }

}  // namespace engine
