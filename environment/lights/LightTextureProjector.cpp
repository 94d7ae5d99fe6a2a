/*
 * Draws the layer "Light" from straight above into a square texture and publishes that texture and
 * its matrix as shader globals. start builds the camera, the texture and the black border; after
 * that each lateUpdate runs follow, which moves the camera, refreshes the globals and decides
 * whether the camera needs to draw at all. blankLightTexture and restoreLightTexture enclose a
 * stretch with a black texture, and saved_ tells follow not to put its own back meanwhile.
 * SecondLightProjector fills a separate set of globals and shares one shader keyword through a
 * static count.
 */
#include "environment/lights/LightTextureProjector.h"

#include <cmath>

#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

using engine::Vector3;

void LightTextureProjector::awake() { claimInstance(); }

void LightTextureProjector::onDestroy() {
    releaseInstance();
    if (texture_) texture_->release();
    // The global is cleared only while it still holds this projector's texture; one put there by
    // other code stays.
    if (engine::Shader::getGlobalTexture("_LightTex") == texture_) engine::Shader::setGlobalTexture("_LightTex", nullptr);
}

// With the defaults this is 200 / 252, about 0.79 units. A res of 4 or less divides by 1, never by
// zero or a negative number.
float LightTextureProjector::texelStep() const { return 2.0f * size / float(res > 4 ? res - 4 : 1); }

std::shared_ptr<engine::Mesh> LightTextureProjector::borderMesh(float size, int res) {
    // e is the width of one texel, 200 / 256 = 0.78 by default, so the strips run from 99.22 (d)
    // to 100.78 (f), one texel to either side of the view's edge.
    float e = 2.0f * size / float(res > 0 ? res : 1), f = size + e, d = size - e;
    auto m = std::make_shared<engine::Mesh>();
    m->setName("LightBorder");
    // The twelve points run once round the ring from the lower left corner, at z = 1, beyond the
    // near plane of 0.3 that start sets.
    m->setVertices({{-f, -f, 1}, {-d, -f, 1}, {d, -f, 1}, {f, -f, 1}, {f, -d, 1}, {f, d, 1},
                    {f, f, 1},   {d, f, 1},   {-d, f, 1}, {-f, f, 1}, {-f, d, 1}, {-f, -d, 1}});
    // Two triangles for each strip, in the order bottom, right, top, left; the strips overlap at
    // the corners. The indices depend on the vertex order above.
    m->setTriangles(std::vector<int>{4, 3, 0, 0, 11, 4, 7, 6, 3, 3, 2, 7, 10, 9, 6, 6, 5, 10, 1, 0, 9, 9, 8, 1});
    m->recalculateBounds();
    return m;
}

void LightTextureProjector::start() {
    // Raised before anything uses it: the texture, the border and the step are all derived from
    // res.
    if (res < 8) res = 8;
    camera_ = getComponent<engine::Camera>();
    if (!camera_.get()) camera_ = gameObject()->addComponent<engine::Camera>();
    engine::Camera* cam = camera_.get();
    cam->setOrthographic(true);
    cam->setOrthographicSize(size);
    cam->setCullingMask(1 << engine::LayerMask::nameToLayer("Light"));
    cam->setClearFlags(engine::CameraClearFlags::SolidColor);
    cam->setBackgroundColor(engine::Color::clear());
    cam->setNearClipPlane(0.3f);
    cam->setFarClipPlane(1000.0f);
    cam->setAllowMSAA(false);
    cam->setDepth(-10.0f);  // before every camera that samples it
    // Looking down with world forward as the camera's up, so the top of the texture points to +z.
    transform()->setRotation(engine::Quaternion::lookRotation(Vector3::down(), Vector3::forward()));
    texture_ = engine::RenderTexture::create(res, res, 0);
    texture_->setName("LightTexture");
    texture_->setFilterMode(engine::FilterMode::Bilinear);
    texture_->setWrapMode(engine::TextureWrapMode::Clamp);
    cam->setTargetTexture(texture_);

    // The outermost texels stay black, so clamped sampling outside the covered square adds nothing.
    engine::GameObject* border = engine::GameObject::create("LightBorder", transform());
    border->setLayer(engine::LayerMask::nameToLayer("Light"));
    border->addComponent<engine::MeshFilter>()->setSharedMesh(borderMesh(size, res));
    auto mat = engine::Material::create("Unlit/Color");
    mat->setColor("_Color", engine::Color::black());
    mat->setRenderQueue(3000);
    border->addComponent<engine::MeshRenderer>()->setSharedMaterial(mat);
    border_ = border;
    // Run once here so that the position and the globals are set before the first lateUpdate.
    follow();
}

void LightTextureProjector::follow() {
    engine::Camera* cam = camera_.get();
    engine::Camera* main = engine::Camera::main();
    if (!cam) return;
    if (main && main != cam && main->transform()) {
        float t = texelStep();
        Vector3 p = main->transform()->position();
        // Rounds down to whole steps: with t = 0.794, x = 10 gives step 12 and 9.52. Half the far
        // plane (500) above the main camera puts that camera in the middle of the depth range.
        transform()->setPosition({t * std::floor(p.x / t), p.y + 0.5f * cam->farClipPlane(), t * std::floor(p.z / t)});
    }
    // Taken after the move, so the matrix belongs to this frame's position; it is published even
    // when the camera rests.
    engine::Shader::setGlobalMatrix("_LightProjMatrix", cam->projectionMatrix() * cam->worldToCameraMatrix());
    if (engine::Shader::getGlobalTexture("_LightTex") != texture_ && !saved_) engine::Shader::setGlobalTexture("_LightTex", texture_);
    bool on = !GameSettings::instance || GameSettings::instance->getBool("TestLight", true);
    // With no pool of light in view but the black border (by day, headlights off) the texture would
    // be black: its camera rests, and lit shaders are told to leave it out ("_LightTexBlank"), which
    // on software OpenGL is a large share of every lit pixel's cost.
    bool lit = false;
    if (on)
        if (auto* rs = engine::Runtime::current().findSystem<engine::RenderSystem>())
            for (engine::Renderer* r : rs->cull(*cam))
                if (r->gameObject() != border_.get()) {
                    lit = true;
                    break;
                }
    engine::Shader::setGlobalFloat("_LightTexBlank", lit ? 0.0f : 1.0f);
    cam->setEnabled(on && lit);
    if (!on) engine::Shader::setGlobalTexture("_LightTex", nullptr);
}

void LightTextureProjector::lateUpdate() { follow(); }

void LightTextureProjector::blankLightTexture() {
    if (!black_) {
        black_ = engine::Texture2D::create(32, 32, engine::TextureFormat::RGBA32, false);
        black_->setName("LightBlack");
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) black_->setPixel(x, y, engine::Color::black());
        black_->setWrapMode(engine::TextureWrapMode::Repeat);
        black_->setFilterMode(engine::FilterMode::Point);
        black_->apply();
    }
    // Each call needs its restoreLightTexture before the next one, or the black texture itself
    // would be remembered.
    saved_ = engine::Shader::getGlobalTexture("_LightTex");
    engine::Shader::setGlobalTexture("_LightTex", black_);
}

void LightTextureProjector::restoreLightTexture() {
    engine::Shader::setGlobalTexture("_LightTex", saved_);
    // Emptying saved_ lets follow publish the projector's texture again.
    saved_.reset();
}

void SecondLightProjector::onEnable() {
    // The count is shared by all instances: with two enabled, disabling one leaves the keyword on.
    ++enabled_;
    engine::Shader::enableKeyword("LIGHT2_ON");
}

void SecondLightProjector::onDisable() {
    if (enabled_ > 0) --enabled_;
    if (enabled_ == 0) engine::Shader::disableKeyword("LIGHT2_ON");
}

// There is one set of these globals, so with several projectors enabled the last to run decides
// what shaders see.
void SecondLightProjector::lateUpdate() {
    auto* cam = getComponent<engine::Camera>();
    if (!cam) return;
    engine::Shader::setGlobalMatrix("_LightProjMatrix2", cam->projectionMatrix() * cam->worldToCameraMatrix());
    engine::Shader::setGlobalTexture("_LightTex2", texture);
    engine::Shader::setGlobalFloat("_LightFactor2", 3.0f * factor);
    engine::Shader::setGlobalColor("_LightColor2", color);
}
