/*
 * Builds the terrain tile template entirely in code, from noise textures and primitive shapes. The
 * build fills one terrain data object with resolutions, size, ground layers and tree prototypes,
 * then hands it to the terrain component of a new template object. Registration only passes the
 * default builder on under the terrain manager's template path.
 */
#include "world/terrain/TerrainTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "world/terrain/TerrainQualityApplier.h"
#include "world/terrain/TerrainManager.h"
#include "world/terrain/TerrainTile.h"

using namespace engine;

namespace {
// A small noisy ground texture of one colour.
std::shared_ptr<Texture2D> groundTexture(Color base, std::uint32_t seed) {
    auto t = Texture2D::create(16, 16, TextureFormat::RGBA32, true);
    // Unsigned arithmetic wraps, so the same seed gives the same pixels on every run.
    std::uint32_t s = seed * 2654435761u + 1u;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            s = s * 1664525u + 1013904223u;
            // The top 24 bits give a share from 0 to just under 1, so brightness runs from 0.85 to
            // about 1.15 times the base; a channel of 0.8 stays within 0.68 to 0.92.
            float n = 0.85f + 0.3f * float(s >> 8) / float(1u << 24);
            t->setPixel(x, y, Color(base.r * n, base.g * n, base.b * n, 1.0f));
        }
    t->apply(true);
    return t;
}

GameObject* part(GameObject* root, const char* name, PrimitiveType type, Vector3 pos, Vector3 scale, Color colour) {
    return Primitives::createChild(root->transform(), type, name, Primitives::colouredMaterial(colour), pos, scale);
}

GameObject* treeTemplate(int kind) {
    GameObject* root = GameObject::createTemplate(kind == 0 ? "Tree Pine" : "Tree Broadleaf");
    part(root, "Trunk", PrimitiveType::Cylinder, {0, 1.5f, 0}, {0.4f, 1.5f, 0.4f}, Color(0.4f, 0.28f, 0.16f, 1));
    if (kind == 0) part(root, "Crown", PrimitiveType::Cylinder, {0, 5, 0}, {2.5f, 2.5f, 2.5f}, Color(0.12f, 0.35f, 0.15f, 1));
    else part(root, "Crown", PrimitiveType::Sphere, {0, 5, 0}, {5, 4, 5}, Color(0.2f, 0.45f, 0.18f, 1));
    return root;
}
}  // namespace

GameObject* TerrainTemplate::build(const Settings& s) {
    GameObject* root = GameObject::createTemplate("Terrain");
    auto data = TerrainData::create();
    // TerrainTile decodes stored blocks to these resolutions, cutting larger squares and padding
    // smaller ones with zeros, so a change here affects how saved maps load.
    data->setHeightmapResolution(s.heightmapResolution);
    data->setAlphamapResolution(s.alphamapResolution);
    // Heights are shares of size.y: with the default 600, a stored 0.5 becomes 300 metres in the
    // collider.
    data->setSize(s.size);
    const Color colours[] = {Color(0.33f, 0.5f, 0.2f, 1), Color(0.45f, 0.43f, 0.4f, 1), Color(0.5f, 0.38f, 0.24f, 1),
                             Color(0.8f, 0.74f, 0.55f, 1)};
    std::vector<TerrainLayer> layers;
    for (int i = 0; i < s.layers; ++i) {
        TerrainLayer l;
        // Colours repeat after four layers but the seed does not: layer 4 takes the first colour
        // again with seed 5, so its noise differs.
        l.diffuseTexture = groundTexture(colours[i % 4], std::uint32_t(i + 1));
        l.tileSize = {10.0f, 10.0f};
        layers.push_back(std::move(l));
    }
    data->setTerrainLayers(std::move(layers));
    std::vector<TreePrototype> trees;
    for (int i = 0; i < s.treeKinds; ++i) {
        TreePrototype p;
        // Kind 0 is the pine; any higher kind gives another broadleaf.
        p.prefab = treeTemplate(i);
        trees.push_back(p);
    }
    data->setTreePrototypes(std::move(trees));
    root->addComponent<Terrain>()->setTerrainData(data);
    root->addComponent<HeightfieldCollider>();
    root->addComponent<TerrainTile>();
    root->addComponent<TerrainQualityApplier>();
    return root;
}

void TerrainTemplate::registerDefault() {
    if (!Resources::isRegistered(TerrainManager::templatePath)) Resources::registerTemplate(TerrainManager::templatePath, buildDefault);
}
