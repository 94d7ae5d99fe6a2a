/*
 * Turns a value into the scale or the size of the fill image. Both modes blend per axis: where
 * `dir` is 1 the value applies, and where it is 0 the image keeps its extent.
 */
#include "ui/FillBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

void FillBar::setValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Stored before the image is looked up, so value() is right even for a bar without an image.
    value_ = v;
    engine::Image* image = fill.get();
    if (!image) return;
    if (scale) {
        // With dir (1, 0, 0) and v 0.25 the scale becomes (0.25, 1, 1).
        image->transform()->setLocalScale(dir * v + (Vector3(1, 1, 1) - dir));
        return;
    }
    RectTransform* rt = RectTransform::of(image->gameObject());
    if (!rt) return;
    Vector2 current = rt->rect().size();
    // Remembered once: later calls shrink the rect, so its size then is no longer the full one.
    if (fullSize_.x == 0.0f && fullSize_.y == 0.0f) fullSize_ = current;
    // With dir (1, 0, 0), a full size of 200 by 20 and v 0.25, the width becomes 50 and the height
    // stays 20. Both lines use the size read before either change.
    rt->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, v * fullSize_.x * dir.x + current.x * (1 - dir.x));
    rt->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, v * fullSize_.y * dir.y + current.y * (1 - dir.y));
}
