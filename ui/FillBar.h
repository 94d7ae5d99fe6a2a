#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Image;
}

// A bar that fills its `fill` image to a value 0..1 along the axes of `dir`: by scaling the image
// (scale mode) or by resizing it from the full size it had on first use (size mode).
class FillBar : public engine::Cloneable<FillBar> {
public:
    const char* typeName() const override { return "FillBar"; }

    engine::Vector3 dir{1, 0, 0};
    bool scale = false;
    engine::Ref<engine::Image> fill;

    // Clamps to 0..1 and fills the bar that far.
    void setValue(float value);
    // The last value set (0 before any).
    float value() const { return value_; }

private:
    engine::Vector2 fullSize_;
    float value_ = 0.0f;
};
