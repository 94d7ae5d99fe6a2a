/*
 * Paints the clouds with a disabled camera that is rendered by hand, its command buffer drawing a
 * sphere around it. start() must run first, since it makes the cubes, camera and buffer; from then
 * on lateUpdate() drives the work. When detail_ differs from appliedDetail_ all three cubes are
 * redrawn, and otherwise one tile goes into cube ring_. The cursor x_, y_, face_ picks that tile
 * and also gives the blend value sent to the sky material.
 */
#include "environment/sky/SkyCloudRenderer.h"

#include "core/persistence/GameSettings.h"
#include "core/components/QualityConfigLevel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "environment/sky/CelestialLight.h"

using engine::Matrix4x4;
using engine::Vector3;

namespace {
// The faces in the cube map's order, aimed as the engine's cube renders aim them.
const Vector3 kForward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// Looking straight up or down needs an up vector along Z, as one parallel to the view leaves the
// roll undefined.
const Vector3 kUp[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
constexpr float kDomeRadius = 500.0f;
}  // namespace

// Cubes, camera and buffer are left empty, so a clone makes its own in start(); the materials are
// shared.
SkyCloudRenderer::SkyCloudRenderer(const SkyCloudRenderer& other)
    : engine::Cloneable<SkyCloudRenderer>(other),
      GraphicsConfigListener(),
      size(other.size),
      mat(other.mat),
      renderer(other.renderer),
      cloudsMaterial(other.cloudsMaterial),
      cloudsStateMaterial(other.cloudsStateMaterial),
      step(other.step) {}

void SkyCloudRenderer::onEnable() {
    listen(true);
    appliedDetail_ = -1.0f;
}

void SkyCloudRenderer::onDisable() { listen(false); }

void SkyCloudRenderer::onDestroy() {
    listen(false);
    // Only a skybox that is still ours is taken away; one set since by other code stays.
    if (mat && engine::RenderSettings::skybox() == mat) engine::RenderSettings::setSkybox(nullptr);
    // Cube targets are large: give them back now rather than with the last reference.
    for (auto& c : cubes_)
        if (c) c->release();
}

void SkyCloudRenderer::onConfigApplied() { detail_ = QualityLevels::config().sky; }

void SkyCloudRenderer::start() {
    // A step of zero or less would never finish a row.
    if (step <= 0.0f || step > 1.0f) step = 0.25f;
    if (size < 8) size = 8;
    for (auto& c : cubes_) {
        c = engine::RenderTexture::create(size, size, 16);
        c->setDimension(engine::TextureDimension::Cube);
        c->setName("SkyClouds");
    }
    camera_ = getComponent<engine::Camera>();
    if (!camera_.get()) camera_ = gameObject()->addComponent<engine::Camera>();
    engine::Camera* cam = camera_.get();
    // Drawn only by this component, tile by tile; the clouds come from the command buffer.
    cam->setEnabled(false);
    cam->setCullingMask(0);
    cam->setClearFlags(engine::CameraClearFlags::Nothing);
    cam->setNearClipPlane(1.0f);
    cam->setFarClipPlane(kDomeRadius * 2.0f);
    cam->setAllowMSAA(false);
    buffer_ = std::make_shared<engine::CommandBuffer>("Clouds");
    cam->addCommandBuffer(engine::CameraEvent::BeforeForwardOpaque, buffer_);
    if (!cloudsStateMaterial && cloudsMaterial) cloudsStateMaterial = engine::Material::create(*cloudsMaterial);
    ring_ = 0;
    assignRing();
    detail_ = QualityLevels::config().sky;
    if (mat) engine::RenderSettings::setSkybox(mat);
}

// Freezes the weather's values for the tiles that follow. Taken halfway through a cube without
// redrawing it, they would leave seams between tiles.
void SkyCloudRenderer::snapshot() {
    if (!cloudsMaterial) return;
    if (!cloudsStateMaterial) cloudsStateMaterial = engine::Material::create(*cloudsMaterial);
    else cloudsStateMaterial->copyPropertiesFromMaterial(*cloudsMaterial);
    cloudsStateMaterial->setVector("_LightPos", CelestialLight::sunDirection());
    cloudsStateMaterial->setColor("_LightColor", CelestialLight::combinedLightColor());
    cloudsStateMaterial->setFloat("_MaxDetail", detail_);
    cloudsStateMaterial->setFloat("_CloudTime", 0.25f * engine::Time::time());
    buffer_->clear();
    Vector3 at = transform()->position();
    buffer_->drawMesh(engine::Primitives::shared(engine::PrimitiveType::Sphere),
                      Matrix4x4::TRS(at, engine::Quaternion::identity(), Vector3::one() * (kDomeRadius * 2.0f)),
                      cloudsStateMaterial);
}

void SkyCloudRenderer::aimAtFace(int f) {
    transform()->setRotation(engine::Quaternion::lookRotation(kForward[f], kUp[f]));
}

void SkyCloudRenderer::assignRing() {
    // The cube being drawn, the one it replaces and the one shown.
    if (engine::Camera* cam = camera_.get()) cam->setTargetTexture(cubes_[size_t(ring_)], face_);
    publish();
}

void SkyCloudRenderer::publish() {
    if (!mat) return;
    // With ring_ at 0, cube 2 is shown and cube 1 is the previous. When ring_ becomes 1, the
    // finished cube 0 is shown and cube 2 becomes the previous, so the picture does not jump.
    mat->setTexture("_Tex", cubes_[size_t((ring_ + 2) % 3)]);
    mat->setTexture("_PrevTex", cubes_[size_t((ring_ + 1) % 3)]);
    mat->setFloat("_TexTime", blend());
}

// A row is worth `step` of a face: with step 0.25, face 2, y 0.5 and x 0.25 give (2 + 0.5 +
// 0.0625) / 6 = 0.427.
float SkyCloudRenderer::blend() const { return (float(face_) + y_ + x_ * step) / 6.0f; }

void SkyCloudRenderer::fullRender() {
    engine::Camera* cam = camera_.get();
    if (!cam) return;
    // Edges of 1 at a near distance of 1 give the 90 degree view of one face.
    cam->setProjectionMatrix(Matrix4x4::frustum(-1, 1, -1, 1, 1.0f, cam->farClipPlane()));
    cam->setRect({0, 0, 1, 1});
    snapshot();
    if (auto* r = renderer.get()) r->setActive(GameSettings::instance && GameSettings::instance->getInt("Sky", 0) != 0);
    // All cubes get the same picture, so the blend shows no change until the next cube is
    // complete.
    for (auto& c : cubes_)
        for (int f = 0; f < 6; ++f) {
            aimAtFace(f);
            cam->setTargetTexture(c, f);
            cam->render();
        }
    x_ = y_ = 0.0f;
    face_ = 0;
    aimAtFace(0);
    assignRing();
}

void SkyCloudRenderer::renderTile() {
    engine::Camera* cam = camera_.get();
    if (!cam) return;
    // The tile's part of the face's -1..1 range: with step 0.25, x 0.25 spans -0.5 to 0.
    float l = 2.0f * x_ - 1.0f, r = 2.0f * (x_ + step) - 1.0f;
    float b = 2.0f * y_ - 1.0f, t = 2.0f * (y_ + step) - 1.0f;
    cam->setProjectionMatrix(Matrix4x4::frustum(l, r, b, t, 1.0f, cam->farClipPlane()));
    // Cube faces are stored upside down (the render flips them), so the tile's rows go with it.
    cam->setRect({x_, 1.0f - y_ - step, step, step});
    aimAtFace(face_);
    cam->setTargetTexture(cubes_[size_t(ring_)], face_);
    cam->render();
}

void SkyCloudRenderer::lateUpdate() {
    if (!camera_.get()) return;
    if (detail_ != appliedDetail_) {
        appliedDetail_ = detail_;
        fullRender();
    }
    if (detail_ <= 0.0f) return;
    renderTile();
    x_ += step;
    // The margin takes up rounding in the summed steps, which may end just short of 1.
    if (x_ >= 1.0f - 1e-4f) {
        x_ = 0.0f;
        y_ += step;
        if (y_ >= 1.0f - 1e-4f) {
            y_ = 0.0f;
            face_ = (face_ + 1) % 6;
            // With step 0.25 a cube takes 6 * 16 = 96 frames.
            if (face_ == 0) {
                ring_ = (ring_ + 1) % 3;
                snapshot();
                ++completed_;
                assignRing();
            }
        }
    }
    publish();
}
