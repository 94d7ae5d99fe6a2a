// The built-in terrain: the tile template "Editor/Terrain" with its ground layers and tree kinds, and
// the brush masks of the terrain editor. The ground layers, in splat order: Grass, Rock, Dirt, Sand,
// Gravel (the map builder and the terrain panel paint by these indices).
#include "content/ContentRegistration.h"
#include "content/world/WorldContent.h"
#include "content/world/WorldKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "world/terrain/TerrainManager.h"
#include "world/terrain/TerrainTemplate.h"

using namespace engine;

namespace {
struct GroundLayer {
    WorldKit::Pattern pattern;
    Color colour;
    float tile;
};

const GroundLayer groundLayers[] = {
    {WorldKit::Pattern::Leaves, Color(0.33f, 0.5f, 0.2f, 1), 8.0f},   // Grass
    {WorldKit::Pattern::Noise, Color(0.47f, 0.45f, 0.42f, 1), 12.0f},  // Rock
    {WorldKit::Pattern::Noise, Color(0.5f, 0.38f, 0.24f, 1), 10.0f},   // Dirt
    {WorldKit::Pattern::Noise, Color(0.8f, 0.74f, 0.55f, 1), 10.0f},   // Sand
    {WorldKit::Pattern::Tiles, Color(0.55f, 0.53f, 0.5f, 1), 6.0f},    // Gravel
};

GameObject* buildTerrain() {
    TerrainTemplate::Settings s;
    s.layers = static_cast<int>(std::size(groundLayers));
    s.treeKinds = 0;  // the world's own kinds below
    GameObject* root = TerrainTemplate::build(s);
    TerrainData* data = root->getComponent<Terrain>()->terrainData().get();
    std::vector<TerrainLayer> layers;
    std::uint32_t seed = 11;
    for (const GroundLayer& g : groundLayers) {
        TerrainLayer l;
        l.diffuseTexture = WorldKit::makeTexture(g.pattern, g.colour, seed++, 32);
        l.tileSize = {g.tile, g.tile};
        layers.push_back(std::move(l));
    }
    data->setTerrainLayers(std::move(layers));
    std::vector<TreePrototype> trees;
    for (int k = 0; k < WorldContent::treeKindCount; ++k) {
        TreePrototype p;
        p.prefab = WorldContent::treeModel(k);
        p.bendFactor = k == 3 ? 0.0f : 0.3f;
        trees.push_back(p);
    }
    data->setTreePrototypes(std::move(trees));
    return root;
}

void registerTerrainContent() {
    Resources::registerTemplate(TerrainManager::templatePath, buildTerrain);
    for (const char* brush : {"Soft", "Hard", "Square", "Noise"})
        Resources::registerAsset<Texture2D>(std::string("Editor/Brushes/") + brush,
                                            [name = std::string(brush)] { return WorldKit::brushMask(name); });
}

const ContentRegistration terrainContent(registerTerrainContent);
}  // namespace
