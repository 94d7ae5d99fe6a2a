#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Material;
class Texture2D;
class Transform;
}  // namespace engine

namespace EnvironmentContent {
// An additive soft disc of that colour for a light pool on the layer "Light".
std::shared_ptr<engine::Material> lightPoolMaterial(engine::Color color);
// Four rain drop images side by side (normal-map colours) for the windshield rain; made once.
std::shared_ptr<engine::Texture2D> rainDropTexture();
// A light pool on the ground under `parent` at `centre` (local), `width` across and `length` along
// the parent's forward, on the layer "Light" (drawn into the light texture, never by the view).
engine::GameObject* addLightPool(engine::Transform* parent, engine::Vector3 centre, float width, float length,
                                 engine::Color color);
// Under `parent`: a lamp head's glow and its pool of light on the ground (radius in metres), both
// switched at dusk by a NightLightSwitch with an AutoNightLight on `parent`.
void addNightLamp(engine::GameObject* parent, engine::Vector3 head, float headSize, float poolRadius, engine::Color color);
}  // namespace EnvironmentContent
