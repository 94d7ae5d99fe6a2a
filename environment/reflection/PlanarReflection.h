#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
}  // namespace engine

class PlanarReflectionSurface;

// A mirror's second camera: before it renders it mirrors the main camera's view about the plane
// (the `plane` object's forward is the normal) and clips what lies behind it; afterwards it puts the
// camera back. In photo mode it looks straight out of the plane instead, like a screen. Its texture
// follows the mirror quality (`setTextureFactor`).
class PlanarReflection : public engine::Cloneable<PlanarReflection>, public engine::CameraListener {
public:
    engine::Ref<engine::Camera> reflectionCamera;
    engine::Ref<engine::GameObject> plane;
    float clipPlaneOffset = 0.07f;
    // Width over height of the texture in photo mode.
    float aspect = 1.0f;
    bool photo = false;
    std::vector<engine::Ref<PlanarReflectionSurface>> renderers;

    const char* typeName() const override { return "PlanarReflection"; }

    // 0 stops the reflection renders; any other factor gives the camera a new texture of that share
    // of the screen (the old one is released).
    void setTextureFactor(float factor);
    float getTextureFactor() const { return factor_; }
    // Texture size for a factor (0 counts as 1).
    static void textureSize(float factor, bool photo, float aspect, int screenW, int screenH, int& w, int& h);

    // The reflection matrix of the plane through p with unit normal n.
    static engine::Matrix4x4 reflectionMatrix(engine::Vector3 n, engine::Vector3 p);
    // The plane (p, n) pushed out by `offset`, in the space of `worldToCamera` (OpenGL's camera frame).
    static engine::Vector4 cameraSpacePlane(const engine::Matrix4x4& worldToCamera, engine::Vector3 p, engine::Vector3 n,
                                            float side, float offset);

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onPreCull() override;
    void onPostRender() override;

private:
    float factor_ = 0.0f;
    bool rendering_ = false;
    bool mirrored_ = false;
};

// On a mirror's renderer: shows the reflection through "Custom/PlanarReflection" while the
// reflection is on, its default material ("ReflectionDefault") while it is off.
class PlanarReflectionSurface : public engine::Cloneable<PlanarReflectionSurface>, public engine::RenderObjectListener {
public:
    engine::Ref<PlanarReflection> reflection;
    std::shared_ptr<engine::Material> defaultMaterial;

    PlanarReflectionSurface() = default;
    PlanarReflectionSurface(const PlanarReflectionSurface& o)
        : engine::Cloneable<PlanarReflectionSurface>(o), reflection(o.reflection), defaultMaterial(o.defaultMaterial) {}
    const char* typeName() const override { return "PlanarReflectionSurface"; }
    const std::shared_ptr<engine::Material>& reflectionMaterial() const { return material_; }

    void start() override;
    void onDestroy() override;
    // Before `camera` draws the renderer.
    void onWillRenderObject(engine::Camera* camera) override;

private:
    std::shared_ptr<engine::Material> material_;
};
