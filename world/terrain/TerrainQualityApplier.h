#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Terrain;
}
class TerrainTile;

// On each terrain tile: gives the tile's terrain the pixel error, the tree density and the tree
// distances of the quality level in force, every frame after the updates (all cheap when nothing
// changed). The two components are found once, not searched for every frame.
class TerrainQualityApplier : public engine::Cloneable<TerrainQualityApplier> {
public:
    const char* typeName() const override { return "TerrainQualityApplier"; }
    void lateUpdate() override { apply(); }
    void apply();

    // Trees are drawn out to this far (times the level's view distance), and in their low-poly
    // form out to the detail distance (times the level's LOD), as billboards beyond.
    static constexpr float treeDrawDistance = 600.0f;
    static constexpr float treeDetailDistance = 50.0f;

private:
    // Looked up again while missing, or when they belong to another object (a copy of the applier).
    engine::Ref<engine::Terrain> terrain_;
    engine::Ref<TerrainTile> tile_;
};
