#pragma once
#include <memory>
#include <vector>

#include "core/runtime/SlicedUpdateClient.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class Light;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

// One quad of a lamp's glow, in the lamp object's x-y plane.
struct Flare {
    engine::Vector2 startUV;
    engine::Vector2 endUV{1, 1};
    // Half width and half height.
    float size = 0.1f;
    // Depth offset of the quad.
    float z = 0.0f;
    engine::Color color = engine::Color::white();
};

// The glow of a lamp: one static mesh of quads built once on the lamp's object, shown and coloured
// from its light in time slices (not every frame).
class LightFlare : public engine::Cloneable<LightFlare, SlicedUpdateClient> {
public:
    // The lamp; when unset, the light on the flare's own object.
    engine::Ref<engine::Light> light;
    std::shared_ptr<engine::Material> flareMaterial;
    float flareSpriteScale = 1.0f;
    // Colour shown when there is no light.
    engine::Color colorTint = engine::Color::white();
    std::vector<Flare> flares;

    LightFlare() = default;
    // A copy builds its own mesh when it starts.
    LightFlare(const LightFlare& other);
    const char* typeName() const override { return "LightFlare"; }

    void start() override;
    void slicedUpdate() override;
    // Appends one quad of half size (w, h) at depth z with the texture rectangle s..e and colour c.
    void addFlareQuad(engine::Mesh& mesh, float w, float h, float z, engine::Vector2 s, engine::Vector2 e,
                      engine::Color c) const;

    engine::MeshRenderer* flareRenderer() const { return renderer_.get(); }

private:
    engine::Ref<engine::MeshFilter> filter_;
    engine::Ref<engine::MeshRenderer> renderer_;
};
