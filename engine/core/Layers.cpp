#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
// The game's layers. Physics' collision matrix and the cameras' culling masks refer to these.
const std::array<const char*, 32> kLayerNames = {
    "Default",    // 0
    "TransparentFX",
    "Ignore Raycast",
    "Temp",       // borrowed for a moment by the parking check
    "Water",
    "UI",
    "DecalArea",  // vehicle surfaces that take decals
    "Elevation",  // ground-shaping skirts, rendered into the height composition
    "Wheel",
    "Entity",     // the player on foot
    "Extern",     // vehicle exteriors
    "Intern",     // cab interiors
    "AIObject",   // traffic and pedestrians
    "Light",
    "GPS",
    "Wall",
    "Map",
    "Clickable",
    "ClickableUI",
    "Inside",
    "Terrain",
    "Trigger",
    "Road",
    "Vehicle",
    "Trailer",
    "Ignore",
    "EditorHandle",  // the world editor's handles, picked before what lies in front of them
    "", "", "", "", "",
};
}  // namespace

int LayerMask::nameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (name == kLayerNames[static_cast<size_t>(i)]) return i;
    return -1;
}

std::string LayerMask::layerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return kLayerNames[static_cast<size_t>(layer)];
}

int32_t LayerMask::getMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = nameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int32_t>(mask);
}

}  // namespace engine
