#pragma once
#include <vector>

namespace engine {
class GameObject;
}

// The built-in world content made in code: the placeable kinds the object catalogue registers, and
// the tree models of the terrain.
namespace WorldContent {

struct Placeable {
    const char* uid;
    engine::GameObject* (*build)();
};

// Houses, shops, a warehouse, an office block, a barn, a filling-station canopy.
const std::vector<Placeable>& buildings();
// Crates, barrels, pallets, benches, fences, containers, cones, lamps.
const std::vector<Placeable>& props();
// Free-standing trees ("TreePine", "TreeBroadleaf", "TreeBirch", "Bush").
const std::vector<Placeable>& trees();
// Looping ambient sound emitters ("AmbientWind", "AmbientBirds").
const std::vector<Placeable>& ambience();

// The terrain's tree kinds, in prototype order.
constexpr int treeKindCount = 4;
const char* treeKindName(int kind);
// A tree model under `parent` (a fresh template root when null), standing on its local origin.
engine::GameObject* treeModel(int kind, engine::GameObject* parent = nullptr);

}  // namespace WorldContent
