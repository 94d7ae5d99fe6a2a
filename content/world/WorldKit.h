#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Primitives.h"

namespace engine {
class GameObject;
class Material;
class Texture2D;
}  // namespace engine
class WorldObject;

// The small kit the world content is built from: procedural textures, the shared materials of the
// buildings, props and trees ("Materials/World/<name>"), and primitive parts.
namespace WorldKit {

// The pattern a procedural texture draws.
enum class Pattern { Noise, Bricks, Planks, Stripes, Tiles, Leaves };

// A small seamless texture of the pattern around the base colour; the same arguments give the same
// pixels.
std::shared_ptr<engine::Texture2D> makeTexture(Pattern pattern, engine::Color base, std::uint32_t seed, int size = 32);

// A built-in world material by name ("Brick", "Concrete", "Plaster", "RoofTiles", "MetalRoof",
// "Wood", "Metal", "Glass", "Bark", "Pine", "Leaves", "Birch", "Asphalt", "Paint"...): made once,
// then shared. An unknown name gives the plain "Standard" material in grey (logged once).
std::shared_ptr<engine::Material> material(const std::string& name);
// A plain coloured "Standard" material (one per call; a colour with alpha below 1 blends).
std::shared_ptr<engine::Material> colour(engine::Color c);

// A template root with a placed-object component of the kind.
WorldObject* root(const std::string& uid, engine::GameObject*& out);

// A primitive child of `parent` at a local position, scale and optional Euler rotation, drawn with
// the material; `solid` adds a box collider (the primitive's own unit box).
engine::GameObject* part(engine::GameObject* parent, const char* name, engine::PrimitiveType type, engine::Vector3 pos,
                         engine::Vector3 scale, std::shared_ptr<engine::Material> mat, bool solid,
                         engine::Vector3 euler = {});

// The terrain-paint brush masks ("Editor/Brushes/<name>"): alpha is the strength.
std::shared_ptr<engine::Texture2D> brushMask(const std::string& name, int size = 64);

}  // namespace WorldKit
