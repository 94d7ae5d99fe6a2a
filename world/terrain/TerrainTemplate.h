#pragma once
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

// The built-in tile template "Editor/Terrain": an engine terrain with a height-field collider, a
// terrain tile and its quality applier. Its terrain data fixes every tile's size, resolutions, ground
// layers (procedural textures) and tree kinds.
class TerrainTemplate {
public:
    struct Settings {
        engine::Vector3 size{500.0f, 600.0f, 500.0f};
        int heightmapResolution = 129;
        int alphamapResolution = 128;
        int layers = 4;
        int treeKinds = 2;
    };
    static engine::GameObject* build(const Settings& settings);
    static engine::GameObject* buildDefault() { return build(Settings{}); }
    // Registers the default builder under "Editor/Terrain" unless something else is registered there.
    static void registerDefault();
};
