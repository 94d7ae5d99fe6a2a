#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/UIHitState.h"

namespace engine {

// Clips the children (drawing and pointers) to the rect of the graphic on its object, by the scissor
// rectangle of that rect on screen. `showMaskGraphic` false hides the graphic itself but keeps the clip.
class Mask : public Cloneable<Mask> {
public:
    const char* typeName() const override { return "Mask"; }
    bool showMaskGraphic = true;

protected:
    // A clip switched on or off changes what pointers reach below it.
    void onEnable() override { UIHitState::changed(); }
    void onDisable() override { UIHitState::changed(); }
};

// Clips the children to its own rect, without needing a graphic.
class RectMask2D : public Cloneable<RectMask2D> {
public:
    const char* typeName() const override { return "RectMask2D"; }

protected:
    void onEnable() override { UIHitState::changed(); }
    void onDisable() override { UIHitState::changed(); }
};

}  // namespace engine
