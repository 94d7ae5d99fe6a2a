#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {
class Camera;
class Mesh;
class RenderTexture;
class Texture;
class Texture2D;
}  // namespace engine

// Many cheap lights: the light pools of street lamps and other small lights sit on the layer
// "Light", and a camera looking straight down renders that layer into a texture that follows the
// main camera in whole texel steps. World shaders add it through "_LightTex" and "_LightProjMatrix".
class LightTextureProjector : public engine::Cloneable<LightTextureProjector>,
                              public engine::SingleInstance<LightTextureProjector> {
public:
    // Orthographic half-size of the projector camera (world units) and the texture's edge.
    float size = 100.0f;
    int res = 256;

    LightTextureProjector() = default;
    LightTextureProjector(const LightTextureProjector& other)
        : engine::Cloneable<LightTextureProjector>(other), size(other.size), res(other.res) {}
    const char* typeName() const override { return "LightTextureProjector"; }

    // Puts a black texture in "_LightTex" (icons are rendered without the world's light pools)...
    void blankLightTexture();
    // ...and the remembered one back.
    void restoreLightTexture();

    // World units per step of the camera: 2 x size / (res - 4).
    float texelStep() const;
    engine::Camera* projectorCamera() const { return camera_.get(); }
    const std::shared_ptr<engine::RenderTexture>& lightTexture() const { return texture_; }
    // The black border strips of the camera's view (twelve vertices, eight triangles).
    static std::shared_ptr<engine::Mesh> borderMesh(float size, int res);

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void follow();
    engine::Ref<engine::Camera> camera_;
    std::shared_ptr<engine::RenderTexture> texture_;
    std::shared_ptr<engine::Texture2D> black_;
    std::shared_ptr<engine::Texture> saved_;
    engine::Ref<engine::GameObject> border_;
};

// One extra projected light with its own texture, strength and colour (the driven vehicle's
// headlights); "LIGHT2_ON" is on while any of these is enabled.
class SecondLightProjector : public engine::Cloneable<SecondLightProjector> {
public:
    std::shared_ptr<engine::Texture> texture;
    float factor = 1.0f;
    engine::Color color = engine::Color::white();

    const char* typeName() const override { return "SecondLightProjector"; }
    static int enabledCount() { return enabled_; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    static inline int enabled_ = 0;
};
