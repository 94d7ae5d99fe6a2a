#pragma once
#include "engine/core/Behaviour.h"

// On each terrain tile: gives the tile's terrain the pixel error and the tree density of the quality
// level in force, every frame after the updates (both are cheap when nothing changed).
class TerrainQualityApplier : public engine::Cloneable<TerrainQualityApplier> {
public:
    const char* typeName() const override { return "TerrainQualityApplier"; }
    void lateUpdate() override { apply(); }
    void apply();
};
