#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"

namespace engine {
class Material;
class RenderTexture;
class Renderer;
class Texture;
class Transform;
}  // namespace engine

// Rain drops running down a windshield, painted into a normal-map texture seen by an orthographic
// camera placed before the glass; the wiper blades wipe them off and older drops fade out. The drops
// move each frame and are drawn in immediate mode after the camera's (empty) render, never as scene
// objects; the texture is only partly cleared each frame, so the cost does not grow with time, and a
// dry glass is not painted at all.
class WindshieldRain : public engine::Cloneable<WindshieldRain>, public engine::CameraListener {
public:
    // The instance marked `isMain`: the glass without a rain of its own shows that one.
    static inline WindshieldRain* main = nullptr;

    // Orthographic half-height of the camera and the texture's edge.
    float size = 1.5f;
    int renderTextureSize = 1024;
    // One entry per wiper: the blade's pivot end and its tip.
    std::vector<engine::Ref<engine::Transform>> cleanersBase, cleanersTop;
    // `n` drop images side by side (normal-map colours, alpha the drop's shape).
    std::shared_ptr<engine::Texture> dropTexture;
    int n = 4;
    float dropsPerSecond = 30.0f;
    float dropsSize = 0.04f;
    float dropsSpeed = 0.15f;
    float clearSpeed = 0.5f;
    float minClearValue = 0.1f;
    bool isMain = false;

    struct Drop {
        engine::Vector2 position;  // 0..1 of the texture
        float size = 0.0f;
        float life = 0.0f;  // seconds
        engine::Vector2 velocity;
        float reaim = 0.2f;
        float start = 0.0f, end = 1.0f;  // the drop's image across the texture
    };

    const char* typeName() const override { return "WindshieldRain"; }

    // Barycentric test with a margin: inside when u, v and w all lie within [0.01, 0.99].
    static bool insideWipedTriangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);

    // One frame of drops at this wetness: spawns, moves and ages them, and wipes those under the
    // blades' swept triangles (viewport points of base, tip and the tip two frames ago).
    void stepDrops(float dt, float wetness);
    const std::vector<Drop>& drops() const { return drops_; }
    // No drops for longer than the last ones take to fade: nothing to paint.
    bool dry() const;
    engine::Camera* rainCamera() const { return camera_.get(); }
    const std::shared_ptr<engine::RenderTexture>& texture() const { return texture_; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void lateUpdate() override;
    void onPostRender() override;

private:
    void spawn(float dt, float wetness);
    void aim(Drop& d);
    void wipe();
    void draw();

    engine::Ref<engine::Camera> camera_;
    std::shared_ptr<engine::RenderTexture> texture_;
    std::shared_ptr<engine::Material> flat_, dropMaterial_;
    std::vector<Drop> drops_;
    float spawnAccumulator_ = 0.0f;
    float clearAccumulator_ = 0.0f;
    float pendingClear_ = 0.0f;
    float quietSeconds_ = 0.0f;
    bool cleared_ = false;
    // Per wiper: the tip's viewport point one and two frames ago, and the triangles to draw.
    std::vector<engine::Vector2> tipLast_, tipBefore_;
    std::vector<bool> tipKnown_;
    std::vector<engine::Vector2> wiped_;
    engine::Random::State random_{0x5eedu};
};

// On a window renderer: puts the windshield rain's texture on its material ("_BumpMap") with the
// projection from the glass onto the rain camera ("_ProjMatrix", keyword "PROJECT"), or, with `proj`
// off, the glass's own texture coordinates (keyword "UV").
class RainOnGlass : public engine::Cloneable<RainOnGlass> {
public:
    engine::Ref<WindshieldRain> rainDrops;
    bool proj = true;

    const char* typeName() const override { return "RainOnGlass"; }
    void lateUpdate() override;
};
