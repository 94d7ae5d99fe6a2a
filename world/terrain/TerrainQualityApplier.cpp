/*
 * Copies the current quality level's settings onto the terrain and tile found on its own object,
 * doing whichever half has its component.
 */
#include "world/terrain/TerrainQualityApplier.h"

#include "engine/core/GameObject.h"
#include "engine/render/Terrain.h"
#include "core/components/QualityConfigLevel.h"
#include "world/terrain/TerrainTile.h"

void TerrainQualityApplier::apply() {
    const QualityConfigLevel& level = QualityLevels::config();
    if (!terrain_ || terrain_->gameObject() != gameObject()) terrain_ = getComponent<engine::Terrain>();
    if (!tile_ || tile_->gameObject() != gameObject()) tile_ = getComponent<TerrainTile>();
    if (engine::Terrain* terrain = terrain_.get()) {
        // Higher quality means a smaller allowed error: 0.75 gives 25, and 1 gives 0.
        terrain->heightmapPixelError = 100.0f - 100.0f * level.terrainQuality;
        terrain->treeDistance = treeDrawDistance * level.viewDistance;
        terrain->treeBillboardDistance = treeDetailDistance * level.LOD;
    }
    // An unchanged factor returns at once inside setTreeDensity.
    if (TerrainTile* tile = tile_.get()) tile->setTreeDensity(level.treeFactor);
}
