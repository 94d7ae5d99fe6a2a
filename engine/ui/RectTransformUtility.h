#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen pixels (origin bottom-left) and UI rectangles. `camera` is the canvas's
// camera: null for screen-space overlay canvases, whose world units are screen pixels.
class RectTransformUtility {
public:
    // The point on the rect's plane under the screen point, in the rect's local space; false when the
    // view ray misses the plane.
    static bool screenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool screenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector3& worldPoint);
    static bool rectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera = nullptr);
    static Vector2 worldToScreenPoint(const Camera* camera, Vector3 worldPoint);
    // Screen-space bounding box of the rect's corners.
    static Rect screenRect(const RectTransform* rect, const Camera* camera);
};

}  // namespace engine
