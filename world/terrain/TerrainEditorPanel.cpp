/*
 * Pushes the panel's choices into the single terrain brush and rebuilds the picker lists. The
 * panel keeps its own slider values, so setMode() can hand them to the brush again through
 * applySliders(). While no brush exists, the calls change only the panel.
 */
#include "world/terrain/TerrainEditorPanel.h"

#include "world/terrain/TerrainBrush.h"
#include "engine/render/Terrain.h"
#include "world/terrain/TerrainManager.h"

void TerrainEditorPanel::open() {
    if (TerrainBrush* b = TerrainBrush::instance) b->texMask = brushes.empty() ? nullptr : brushes.front();
    setMode(1);
}

void TerrainEditorPanel::setMode(int mode) {
    if (TerrainBrush* b = TerrainBrush::instance) b->mode = mode;
    texturesShown = mode == 3;
    treesShown = mode == 2;
    textureItems.clear();
    brushItems.clear();
    treeItems.clear();
    engine::Terrain* tpl = TerrainManager::instance ? TerrainManager::instance->templateTerrain() : nullptr;
    // The lists are rebuilt whichever mode is chosen. Without a template terrain the layer list
    // stays empty and the tree list holds only the random entry.
    if (tpl) {
        const auto& layers = tpl->terrainData()->terrainLayers();
        for (int k = 0; k < static_cast<int>(layers.size()); ++k) textureItems.push_back({k, layers[size_t(k)].diffuseTexture});
    }
    brushItems = brushes;
    treeItems.push_back({-1, nullptr});
    if (tpl) {
        const auto& kinds = tpl->terrainData()->treePrototypes();
        for (int k = 0; k < static_cast<int>(kinds.size()); ++k) treeItems.push_back({k, kinds[size_t(k)].prefab});
    }
    applySliders();
}

void TerrainEditorPanel::applySliders() {
    if (TerrainBrush* b = TerrainBrush::instance) {
        b->intensity = intensity;
        b->radius = radius;
    }
}

void TerrainEditorPanel::setIntensity(float v) {
    intensity = v;
    applySliders();
}

void TerrainEditorPanel::setRadius(float v) {
    radius = v;
    applySliders();
}

void TerrainEditorPanel::selectLayer(int index) {
    if (TerrainBrush* b = TerrainBrush::instance) b->texID = index;
}

// Writes the same texID as the layer picker; the brush's mode decides whether the number is read
// as a layer or as a tree kind.
void TerrainEditorPanel::selectTree(int index) {
    if (TerrainBrush* b = TerrainBrush::instance) b->texID = index;
}

void TerrainEditorPanel::selectMask(const std::shared_ptr<engine::Texture2D>& mask) {
    if (TerrainBrush* b = TerrainBrush::instance) b->texMask = mask;
}
