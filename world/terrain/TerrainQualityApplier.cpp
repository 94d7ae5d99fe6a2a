#include "world/terrain/TerrainQualityApplier.h"

#include "engine/core/GameObject.h"
#include "engine/render/Terrain.h"
#include "core/components/QualityConfigLevel.h"
#include "world/terrain/TerrainTile.h"

void TerrainQualityApplier::apply() {
    const QualityConfigLevel& level = QualityLevels::config();
    if (auto* terrain = getComponent<engine::Terrain>()) terrain->heightmapPixelError = 100.0f - 100.0f * level.terrainQuality;
    if (auto* tile = getComponent<TerrainTile>()) tile->setTreeDensity(level.treeFactor);
}
