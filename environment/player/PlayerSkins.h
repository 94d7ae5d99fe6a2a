#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Gradient.h"

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

// One changeable part of the walking character (hair, shirt, trousers...): either one object per
// choice, of which the chosen one is shown, or, with `colorMesh`, one renderer tinted along `colors`.
struct PlayerSkins {
    // Slot key, also in the profile key "Player_skin_" + name.
    std::string name;
    // Label of the skin selector.
    std::string showName;
    std::vector<engine::Ref<engine::GameObject>> skins;
    engine::Gradient colors;
    engine::Ref<engine::Renderer> colorMesh;
    int actual = 0;
};
