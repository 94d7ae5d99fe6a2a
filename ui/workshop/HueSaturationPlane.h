#pragma once
#include "engine/ui/Graphic.h"

// The colour wheel's picking plane: hue grows from left to right and saturation from bottom to top,
// drawn at the brightness held in its material's "_Brightness" (1 without a material). Drawn as a
// grid of vertex-coloured quads, so it needs no texture or shader of its own.
class HueSaturationPlane : public engine::Cloneable<HueSaturationPlane, engine::Graphic> {
public:
    const char* typeName() const override { return "HueSaturationPlane"; }

    // Cells across (hue) and up (saturation); more cells follow the hue ramp more closely.
    int columns = 24;
    int rows = 6;

    float brightness() const;
    void populateMesh(engine::UIMesh& mesh) const override;
};
