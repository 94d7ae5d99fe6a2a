#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// A swatch of the workshop's colour palette: pressing it picks the swatch's colour.
class ColorSwatchButton : public engine::Cloneable<ColorSwatchButton> {
public:
    const char* typeName() const override { return "ColorSwatchButton"; }
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;
    void select();
    void awake() override;
};
