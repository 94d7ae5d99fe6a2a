#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Terrain;
}
class TerrainTile;

// On each terrain tile: gives the tile's terrain the pixel error and the tree density of the quality
// level in force, every frame after the updates (both are cheap when nothing changed). The two
// components are found once, not searched for every frame.
class TerrainQualityApplier : public engine::Cloneable<TerrainQualityApplier> {
public:
    const char* typeName() const override { return "TerrainQualityApplier"; }
    void lateUpdate() override { apply(); }
    void apply();

private:
    // Looked up again while missing, or when they belong to another object (a copy of the applier).
    engine::Ref<engine::Terrain> terrain_;
    engine::Ref<TerrainTile> tile_;
};
