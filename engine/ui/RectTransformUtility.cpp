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

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!screenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    Rect r = rect->rect();
    // Edges inclusive, so a point on the shared edge of two rects hits the top-most.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::worldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    Vector3 s = camera->worldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

Rect RectTransformUtility::screenRect(const RectTransform* rect, const Camera* camera) {
    if (!rect) return {};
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
