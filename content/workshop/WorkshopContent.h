#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class Texture2D;
}

// The workshop's built-in content: skin textures ("Textures/Skins/..."), the default skin group
// "Mod/PaintGroupDefault" and the skin bundle "Skins" unpacked into the data folder at start.
namespace WorkshopContent {

// The folder of the built-in custom skins (under "Skins/"), and so the vehicles' default skinsDir.
inline constexpr const char* kSkinsFolder = "Vehicles";

// A square texture filled from a pattern over texture coordinates 0..1.
using Pattern = std::function<engine::Color(float u, float v)>;
std::shared_ptr<engine::Texture2D> paint(int size, const Pattern& pattern);

// The bytes of the "Skins" bundle: its folder, then its pictures as PNG files.
std::vector<std::uint8_t> buildSkinBundle();

}  // namespace WorkshopContent
