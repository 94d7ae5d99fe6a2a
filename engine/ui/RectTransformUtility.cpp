#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::screenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    if (!rect || !rect->transform()) return false;
    Transform* t = rect->transform();
    Ray ray = camera ? camera->screenPointToRay({screenPoint.x, screenPoint.y, 0})
                     : Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3::forward());
    Vector3 n = t->rotation() * Vector3::back();
    Vector3 p0 = t->position();
    float denom = Vector3::dot(n, ray.direction);
    if (std::fabs(denom) < 1e-8f) return false;
    float d = Vector3::dot(p0 - ray.origin, n) / denom;
    if (camera && d < 0) return false;
    worldPoint = ray.origin + ray.direction * d;
    return true;
}

bool RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 w;
    if (!screenPointToWorldPointInRectangle(rect, screenPoint, camera, w)) return false;
    Vector3 l = rect->transform()->inverseTransformPoint(w);
    localPoint = {l.x, l.y};
    return true;
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform* rect, Vector2 p, const Camera* camera) {
    if (!rect || !rect->transform()) return false;
    // The rect's corners on screen form a convex quad (a plane seen from in front); the point is inside
    // when it is on the same side of all four edges. Edges count as inside.
    auto corners = rect->getWorldCorners();
    Vector2 q[4];
    for (int i = 0; i < 4; ++i) {
        if (camera) {
            Vector3 s = camera->worldToScreenPoint(corners[size_t(i)]);
            if (s.z <= 0.0f) return false;
            q[i] = {s.x, s.y};
        } else {
            q[i] = {corners[size_t(i)].x, corners[size_t(i)].y};
        }
        // A rect sent out of sight (anchored at infinity) contains nothing.
        if (!std::isfinite(q[i].x) || !std::isfinite(q[i].y)) return false;
    }
    float sign = 0.0f;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = q[i], b = q[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::fabs(cross) < 1e-6f) continue;
        if (sign == 0.0f) sign = cross;
        else if ((cross > 0) != (sign > 0)) return false;
    }
    // A degenerate (zero-area) rect contains nothing.
    Rect r = rect->rect();
    return r.width > 0 && r.height > 0;
}

Vector2 RectTransformUtility::worldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    Vector3 s = camera->worldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

Rect RectTransformUtility::screenRect(const RectTransform* rect, const Camera* camera) {
    if (!rect) return {};
    if (const Transform* t = camera ? nullptr : rect->transform()) {
        // An overlay's screen is its world plane. Each corner's x (and y) is a sum of one term per
        // rect edge, so the least and greatest come from the least and greatest terms, summed in the
        // corners' own order: the same floats as the four corners, for half the work of a hit test.
        const Rect r = rect->rect();
        const auto& m = t->localToWorldMatrix().m;
        auto lo = [](float a, float b) { return std::min(a, b); };
        auto hi = [](float a, float b) { return std::max(a, b); };
        const float z = m[8] * 0.0f, w = m[9] * 0.0f;
        const float x0 = lo(m[0] * r.xMin(), m[0] * r.xMax()) + lo(m[4] * r.yMin(), m[4] * r.yMax()) + z + m[12];
        const float x1 = hi(m[0] * r.xMin(), m[0] * r.xMax()) + hi(m[4] * r.yMin(), m[4] * r.yMax()) + z + m[12];
        const float y0 = lo(m[1] * r.xMin(), m[1] * r.xMax()) + lo(m[5] * r.yMin(), m[5] * r.yMax()) + w + m[13];
        const float y1 = hi(m[1] * r.xMin(), m[1] * r.xMax()) + hi(m[5] * r.yMin(), m[5] * r.yMax()) + w + m[13];
        if (std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))
            return Rect::minMaxRect(x0, y0, x1, y1);
    }
    auto c = rect->getWorldCorners();
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (auto& w : c) {
        Vector2 s = worldToScreenPoint(camera, w);
        lo = Vector2::min(lo, s);
        hi = Vector2::max(hi, s);
    }
    return Rect::minMaxRect(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace engine
