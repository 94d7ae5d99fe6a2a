/*
 * Simulates rain drops in the 0..1 square of a glass and paints them into a normal-map render
 * texture for the glass materials to sample. `lateUpdate` spawns, wipes and moves the drops and
 * counts the fade layers due; the camera's post-render paints that state over what the texture
 * already holds. `start` has to create the camera, texture and materials before anything can be
 * painted. A second component hands the texture to a glass renderer, or a flat normal map when
 * there is no rain.
 */
#include "environment/rain/WindshieldRain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "environment/rain/RainController.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {
// A flat normal (0, 0, 1) in normal-map colours: what a dry or wiped glass holds.
const Color kFlat(0.5f, 0.5f, 1.0f, 1.0f);
}  // namespace

// Solves for the weights of the three corners at p and wants each within 0.01 to 0.99, so points
// on an edge do not count. For a (0,0), b (1,0), c (0,1) and p (0.25,0.25), det is 1 and the
// weights are 0.5, 0.25 and 0.25: inside.
bool WindshieldRain::insideWipedTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (det == 0.0f) return false;  // a blade that has not moved sweeps nothing
    float u = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / det;
    float v = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / det;
    float w = 1.0f - u - v;
    auto in = [](float t) { return t >= 0.01f && t <= 0.99f; };
    return in(u) && in(v) && in(w);
}

void WindshieldRain::awake() {
    if (isMain) main = this;
}

void WindshieldRain::onDestroy() {
    // Another main windshield may have taken the slot since, and its entry must survive this one's
    // end.
    if (main == this) main = nullptr;
    if (texture_) texture_->release();
}

void WindshieldRain::start() {
    camera_ = getComponent<engine::Camera>();
    if (!camera_.get()) camera_ = gameObject()->addComponent<engine::Camera>();
    engine::Camera* cam = camera_.get();
    cam->setOrthographic(true);
    cam->setOrthographicSize(size);
    cam->setCullingMask(0);
    // The texture must keep its content between renders: trails and gradual fading build on what
    // was painted before.
    cam->setClearFlags(engine::CameraClearFlags::Nothing);
    cam->setAllowMSAA(false);
    cam->setDepth(-20.0f);
    int edge = std::max(renderTextureSize, 16);
    texture_ = engine::RenderTexture::create(edge, edge, 0, engine::RenderTextureFormat::ARGBHalf);
    texture_->setName("WindshieldRain");
    texture_->setWrapMode(engine::TextureWrapMode::Repeat);
    cam->setTargetTexture(texture_);
    flat_ = engine::Material::create("Sprites/Default");
    flat_->setFloat("_Cull", 0.0f);
    dropMaterial_ = engine::Material::create("Mobile/Particles/Alpha Blended");
    dropMaterial_->setFloat("_Cull", 0.0f);
    dropMaterial_->setTexture("_MainTex", dropTexture);
    // The address gives windshields that exist together different seeds, and the set low bit keeps
    // the seed from being zero.
    random_.init(uint32_t(reinterpret_cast<uintptr_t>(this) & 0xffffffffu) | 1u);
}

void WindshieldRain::aim(Drop& d) {
    // Sideways drift is at most a quarter of `dropsSpeed`; the vertical part is zero or downwards
    // for a positive speed.
    d.velocity = Vector2(0.25f * random_.range(-1.0f, 1.0f), -random_.value()) * dropsSpeed;
}

void WindshieldRain::spawn(float dt, float wetness) {
    // Fractions carry over between frames: 60 drops per second at wetness 0.5 and dt 0.02 add 0.6,
    // so the first frame spawns none and the second, at 1.2, spawns one and keeps 0.2.
    spawnAccumulator_ += dt * dropsPerSecond * wetness;
    int images = std::max(n, 1);
    while (spawnAccumulator_ > 1.0f) {
        spawnAccumulator_ -= 1.0f;
        Drop d;
        d.position = Vector2(random_.value(), random_.value());
        d.size = dropsSize * (1.0f + 3.0f * random_.value());
        d.life = 1.0f - 0.75f * random_.value();
        d.reaim = 0.2f;
        aim(d);
        // Picks one image of a horizontal strip: with 4 images, k = 1 gives the texture range 0.25
        // to 0.5.
        int k = std::min(random_.range(0, images), images - 1);
        d.start = float(k) / float(images);
        d.end = float(k + 1) / float(images);
        drops_.push_back(d);
    }
}

void WindshieldRain::wipe() {
    wiped_.clear();
    engine::Camera* cam = camera_.get();
    size_t count = std::min(cleanersBase.size(), cleanersTop.size());
    tipLast_.resize(count);
    tipBefore_.resize(count);
    tipKnown_.resize(count, false);
    for (size_t i = 0; i < count; ++i) {
        engine::Transform* base = cleanersBase[i].get();
        engine::Transform* top = cleanersTop[i].get();
        if (!cam || !base || !top) continue;
        Vector3 b3 = cam->worldToViewportPoint(base->position());
        Vector3 t3 = cam->worldToViewportPoint(top->position());
        Vector2 b(b3.x, b3.y), t(t3.x, t3.y);
        // A blade seen for the first time has no past, so all its tip positions start equal and
        // the triangle has no area.
        if (!tipKnown_[i]) tipLast_[i] = tipBefore_[i] = t;
        tipKnown_[i] = true;
        // The tip of two updates ago makes successive triangles overlap, which catches drops on
        // the shared edge that the strict inside test leaves out.
        Vector2 old = tipBefore_[i];
        drops_.erase(std::remove_if(drops_.begin(), drops_.end(),
                                    [&](const Drop& d) { return insideWipedTriangle(d.position, b, t, old); }),
                     drops_.end());
        wiped_.insert(wiped_.end(), {b, t, old});
        tipBefore_[i] = tipLast_[i];
        tipLast_[i] = t;
    }
}

void WindshieldRain::stepDrops(float dt, float wetness) {
    spawn(dt, wetness);
    wipe();
    // Fading goes by time, not by frame count: `clearSpeed` 0.5 with `minClearValue` 0.1 queues
    // about five layers of 10 % opacity per second.
    clearAccumulator_ += clearSpeed * dt;
    float step = std::max(minClearValue, 1e-3f);
    while (clearAccumulator_ > step) {
        clearAccumulator_ -= step;
        pendingClear_ += 1.0f;
    }
    // Frames that were not drawn fade nothing more than a fully cleared glass.
    pendingClear_ = std::min(pendingClear_, std::ceil(1.0f / step));
    for (Drop& d : drops_) {
        d.life -= dt;
        // Shrinks by half of `dropsSize` per second. Drops start at one to four times that size
        // and live at most about a second, so life normally runs out first.
        d.size -= dt * dropsSize * 0.5f;
        d.position += d.velocity * dt;
        d.reaim -= dt;
        if (d.reaim < 0.0f) {
            d.reaim = 0.2f;
            aim(d);
        }
    }
    drops_.erase(std::remove_if(drops_.begin(), drops_.end(), [](const Drop& d) { return d.life < 0.0f || d.size < 0.0f; }),
                 drops_.end());
    quietSeconds_ = drops_.empty() ? quietSeconds_ + dt : 0.0f;
}

void WindshieldRain::lateUpdate() {
    // The drops move on the frame (also when nothing is drawn); the camera's render paints them.
    RainController* rain = RainController::instance;
    // Without a rain controller the drops freeze where they are, and the camera is switched off
    // below.
    if (rain) stepDrops(engine::Time::deltaTime(), rain->getWetness());
    // A dry glass whose last drops have faded away needs no painting until the next drop.
    if (engine::Camera* cam = camera_.get()) cam->setEnabled(rain && !(cleared_ && dry()));
}

bool WindshieldRain::dry() const { return drops_.empty() && quietSeconds_ > 1.0f / std::max(clearSpeed, 1e-3f) + 0.5f; }

void WindshieldRain::onPostRender() {
    engine::Camera* cam = camera_.get();
    // Paints only within the render of this glass's own camera.
    if (!cam || engine::Camera::current() != cam || !texture_ || !RainController::instance) return;
    draw();
}

void WindshieldRain::draw() {
    // The caller's render target is put back at the end, so later drawing does not land in the
    // glass texture.
    engine::RenderTexture* previous = engine::RenderTexture::active();
    engine::RenderTexture::setActive(texture_.get());
    engine::GL::pushMatrix();
    engine::GL::loadOrtho();
    auto fullQuad = [](Color c) {
        engine::GL::begin(engine::GL::QUADS);
        engine::GL::color(c);
        engine::GL::vertex3(0, 0, 0);
        engine::GL::vertex3(0, 1, 0);
        engine::GL::vertex3(1, 1, 0);
        engine::GL::vertex3(1, 0, 0);
        engine::GL::end();
    };
    flat_->setPass();
    // The camera clears nothing, so the first paint has to give the new texture a defined, flat
    // content.
    if (!cleared_) {
        fullQuad(kFlat);
        cleared_ = true;
    }
    if (!wiped_.empty()) {
        engine::GL::begin(engine::GL::TRIANGLES);
        engine::GL::color(kFlat);
        for (Vector2 p : wiped_) engine::GL::vertex3(p.x, p.y, 0);
        engine::GL::end();
    }
    // Older drops fade: a faint flat layer over the whole glass, as often as the clear speed asks.
    for (; pendingClear_ >= 1.0f; pendingClear_ -= 1.0f) fullQuad(kFlat.withAlpha(minClearValue));
    // Drops come after the wiping and fading layers, so those only weaken earlier paint and not
    // this frame's drops.
    if (!drops_.empty() && dropMaterial_->setPass()) {
        engine::GL::begin(engine::GL::QUADS);
        for (const Drop& d : drops_) {
            float h = d.size * 0.5f;
            // Opacity follows the remaining life: a drop with 0.3 seconds left is drawn at 30 %.
            engine::GL::color(Color(1, 1, 1, std::clamp(d.life, 0.0f, 1.0f)));
            engine::GL::texCoord2(d.start, 0);
            engine::GL::vertex3(d.position.x - h, d.position.y - h, 0);
            engine::GL::texCoord2(d.start, 1);
            engine::GL::vertex3(d.position.x - h, d.position.y + h, 0);
            engine::GL::texCoord2(d.end, 1);
            engine::GL::vertex3(d.position.x + h, d.position.y + h, 0);
            engine::GL::texCoord2(d.end, 0);
            engine::GL::vertex3(d.position.x + h, d.position.y - h, 0);
        }
        engine::GL::end();
    }
    engine::GL::popMatrix();
    engine::RenderTexture::setActive(previous);
}

void RainOnGlass::lateUpdate() {
    auto* r = getComponent<engine::Renderer>();
    if (!r) return;
    WindshieldRain* rain = rainDrops.get() ? rainDrops.get() : WindshieldRain::main;
    auto m = r->material();
    if (!m) return;
    if (!rain || !RainController::instance) {
        // A flat normal map: dry glass.
        m->setTexture("_BumpMap", std::static_pointer_cast<engine::Texture>(engine::Texture2D::normalTexture()));
        m->disableKeyword("PROJECT");
        m->enableKeyword("UV");
        return;
    }
    engine::Camera* cam = rain->rainCamera();
    // Until the windshield has its camera, the material stays as it is.
    if (!cam) return;
    m->setTexture("_BumpMap", std::static_pointer_cast<engine::Texture>(rain->texture()));
    if (!proj) {
        m->disableKeyword("PROJECT");
        m->enableKeyword("UV");
        return;
    }
    // Takes a glass vertex from local to world space, then into the rain camera's view and
    // projection. The wiper positions go through the same camera, so wiped areas line up with the
    // blades. It is rebuilt each frame because glass and camera may move.
    m->setMatrix("_ProjMatrix", cam->projectionMatrix() * cam->worldToCameraMatrix() * transform()->localToWorldMatrix());
    m->disableKeyword("UV");
    m->enableKeyword("PROJECT");
}
