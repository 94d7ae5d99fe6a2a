/*
 * Turns a projector's pose and lens values into matrices, frustum planes and a world box, worked
 * out afresh on each call, so a moved transform counts at once. All of them rest on projection
 * times view, with a clip volume from -1 to 1 on each axis. The two free functions at the end also
 * serve the render system's culling.
 */
#include "engine/render/Projector.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Matrix4x4 Projector::viewMatrix() const {
    const Transform* t = transform();
    Matrix4x4 pose = t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()) : Matrix4x4::identity();
    // The pose looks along +z while the projection expects the view down -z, so z is mirrored
    // after the inverse.
    return Matrix4x4::scale({1, 1, -1}) * pose.inverse();
}

Matrix4x4 Projector::projectionMatrix() const {
    if (orthographic_) {
        float h = orthographicSize_, w = h * aspect_;
        return Matrix4x4::ortho(-w, w, -h, h, near_, far_);
    }
    return Matrix4x4::perspective(fov_, aspect_, near_, far_);
}

Matrix4x4 Projector::textureMatrix() const {
    Matrix4x4 bias = Matrix4x4::translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::scale({0.5f, 0.5f, 0.5f});
    return bias * projectionMatrix() * viewMatrix();
}

void Projector::frustumPlanes(Plane out[6]) const { extractFrustumPlanes(projectionMatrix() * viewMatrix(), out); }

Bounds Projector::worldBounds() const {
    Matrix4x4 inv = (projectionMatrix() * viewMatrix()).inverse();
    Bounds b;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        Vector4 c((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        Vector4 w = inv * c;
        Vector3 p = Vector3(w.x, w.y, w.z) / (std::fabs(w.w) < 1e-20f ? 1e-20f : w.w);
        // Starting from the first corner keeps the world origin from being drawn into the box.
        if (first) b = Bounds(p, Vector3());
        else b.encapsulate(p);
        first = false;
    }
    return b;
}

void Projector::onEnable() { Runtime::current().system<RenderSystem>().registerProjector(this); }

void Projector::onDisable() {
    if (auto* rs = Runtime::current().findSystem<RenderSystem>()) rs->unregisterProjector(this);
}

void extractFrustumPlanes(const Matrix4x4& m, Plane out[6]) {
    Vector4 r0 = m.getRow(0), r1 = m.getRow(1), r2 = m.getRow(2), r3 = m.getRow(3);
    // Inside means -w <= x, y, z <= w, so each sum or difference of rows is one plane: left,
    // right, bottom, top, near, far.
    Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        Vector3 n(p[i].x, p[i].y, p[i].z);
        float len = n.magnitude();
        if (len < 1e-20f) len = 1e-20f;
        out[i].normal = n / len;
        out[i].distance = p[i].w / len;
    }
}

bool boundsInFrustum(const Bounds& b, const Plane planes[6]) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        // Half the box's size along the normal: extents (1, 1, 1) and normal (1, 0, 0) give 1, so
        // a centre 1.5 behind the plane is out and one 0.5 behind is kept.
        float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                  b.extents.z * std::fabs(p.normal.z);
        if (p.getDistanceToPoint(b.center) < -r) return false;
    }
    return true;
}

}  // namespace engine
