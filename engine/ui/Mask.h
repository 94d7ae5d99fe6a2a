#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// Clips the children (drawing and pointers) to the rect of the graphic on its object, by the scissor
// rectangle of that rect on screen. `showMaskGraphic` false hides the graphic itself but keeps the clip.
class Mask : public Cloneable<Mask> {
public:
    const char* typeName() const override { return "Mask"; }
    bool showMaskGraphic = true;
};

// Clips the children to its own rect, without needing a graphic.
class RectMask2D : public Cloneable<RectMask2D> {
public:
    const char* typeName() const override { return "RectMask2D"; }
};

}  // namespace engine
