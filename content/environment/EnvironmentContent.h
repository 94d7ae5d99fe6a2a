#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace EnvironmentContent {
// An additive soft disc of that colour for a light pool on the layer "Light".
std::shared_ptr<engine::Material> lightPoolMaterial(engine::Color color);
// Under `parent`: a lamp head's glow and its pool of light on the ground (radius in metres), both
// switched at dusk by a NightLightSwitch with an AutoNightLight on `parent`.
void addNightLamp(engine::GameObject* parent, engine::Vector3 head, float headSize, float poolRadius, engine::Color color);
}  // namespace EnvironmentContent
