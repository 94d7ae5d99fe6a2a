/*
 * Draws a frame: it keeps the registered renderers, cameras, lights, LOD groups and projectors,
 * and runs one pass per camera in order of depth. A pass culls the renderers, collects their draw
 * items, sorts and groups them, and hands them to the current device. beginFrame, render and
 * endFrame have to come in that order, because the frame's counts are reset in the first and saved
 * in the last. Cameras without a target of their own draw to the screen or to the override target
 * that stands in for it.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {
// Stands in for the screen while the frame is drawn at a lower scale or a screenshot is rendered.
// Whoever sets it puts it back to null before the target can go away.
RenderTexture* gScreenOverride = nullptr;

template <class T>
void removeFrom(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// Gathers the listeners among the camera object's components, in component order. Disabled
// behaviours are left out; a listener that is no behaviour has no enabled state and is kept.
std::vector<CameraListener*> listenersOf(Camera& cam) {
    std::vector<CameraListener*> out;
    if (GameObject* g = cam.gameObject())
        for (auto& c : g->components())
            if (auto* l = dynamic_cast<CameraListener*>(c.get())) {
                auto* b = c->asBehaviour();
                if (!b || b->isActiveAndEnabled()) out.push_back(l);
            }
    return out;
}

// Rounds the edges, not the size, so neighbouring rectangles meet without gap or overlap. A width
// of 101 split in half gives 0 to 50.5 and 50.5 to 101, which become 51 and 50 pixels wide.
RectInt toPixels(Rect r) {
    int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
    int x1 = int(std::lround(r.x + r.width)), y1 = int(std::lround(r.y + r.height));
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Runs the buffers attached for one event, in the order the camera lists them. Entries without a
// buffer, and draws without a mesh or material, are passed over.
void runCommandBuffers(Camera& cam, CameraEvent when, bool invert) {
    RenderDevice& dev = RenderDevice::current();
    for (auto& [e, cb] : cam.commandBuffers()) {
        if (e != when || !cb) continue;
        for (auto& c : cb->commands()) {
            if (c.kind == CommandBuffer::Kind::Clear) {
                dev.clear(c.clearColor, c.clearDepth, c.background);
            } else if (c.mesh && c.material) {
                // Light mask and shadow flag keep their defaults, so these draws are shaded with
                // all of the camera's lights and with the shadow map.
                DrawCall d;
                d.mesh = c.mesh.get();
                d.submesh = c.submesh;
                d.material = c.material.get();
                d.model = c.matrix;
                d.invertCulling = invert;
                dev.draw(d);
            }
        }
    }
}
// The box of the sun's shadow map in force (valid while the map is on): a draw wholly outside it
// reads 1 from the map at every pixel.
struct ShadowBox {
    bool on = false;
    Plane planes[6];
};
// Outlives the pass that set it: views that draw no shadows of their own are tested against the
// last box, just as they read the last map.
ShadowBox gShadowBox;

// The sun's shadow map for the main camera's pass: the opaque casters it sees, drawn from the sun
// into a depth texture over the shadow distance in front of the camera. Lit shaders read
// "_ShadowMatrix", "_ShadowMapTex" and "_ShadowParams" (strength, on, texel size); with shadows off
// in the quality settings, or the sun's shadows off, "_ShadowParams" says off.
void renderSunShadows(const RenderContext& ctx, const std::vector<RenderItem>& items) {
    static std::shared_ptr<RenderTexture> map;
    static std::shared_ptr<Material> caster;
    RenderDevice& dev = RenderDevice::current();
    Light* sun = RenderSettings::sun();
    const bool on = !dev.isNull() && QualitySettings::shadows() != ShadowQuality::Disable && sun && sun->isActiveAndEnabled() &&
                    sun->transform() && sun->shadows() != LightShadows::None && sun->shadowStrength() > 0.0f &&
                    sun->intensity() > 0.0f && ctx.camera;
    if (!on) {
        // The zero vector tells the shaders that there is no map, and with the box off inShadowMap
        // answers true for everything.
        Shader::setGlobalVector("_ShadowParams", {0, 0, 0, 0});
        gShadowBox.on = false;
        return;
    }
    // A software rasteriser clears and fills every texel of the map each frame: half the side there.
    const int size = (QualitySettings::shadowResolution() == ShadowResolution::Low ? 1024 : 2048) /
                     (QualitySettings::softwareRenderer() ? 2 : 1);
    // The map is kept between frames and made again only when the side changes. Medium quality
    // gives 2048, or 1024 on a software renderer.
    if (!map || map->width() != size) {
        if (map) map->release();
        map = RenderTexture::create(size, size, 24, RenderTextureFormat::ARGBFloat);
        map->setName("SunShadowMap");
        map->setFilterMode(FilterMode::Point);
        map->setWrapMode(TextureWrapMode::Clamp);
    }
    if (!caster) caster = Material::create("Hidden/ShadowCaster");
    // At least 10, so the box never shrinks to nothing. A shadow distance of 50 gives a radius of
    // 27 around a point 25 ahead of the camera.
    const float distance = std::max(QualitySettings::shadowDistance(), 10.0f);
    const float radius = distance * 0.5f + 2.0f;
    const Vector3 toSun = -sun->transform()->forward();
    Vector3 forward = ctx.camera->transform() ? ctx.camera->transform()->forward() : Vector3::forward();
    Vector3 centre = ctx.cameraPosition + forward * (distance * 0.5f);
    // The box moves in whole texels along the sun's view, so the shadow edges do not crawl.
    const Quaternion turn = Quaternion::lookRotation(-toSun, std::fabs(toSun.y) > 0.99f ? Vector3::forward() : Vector3::up());
    // World size of one texel: with a radius of 27 and a side of 2048 it is 54 / 2048, about
    // 0.026.
    const float texel = 2.0f * radius / float(size);
    // The centre is taken into the sun's axes, where x and y run along the map's columns and rows,
    // snapped there and turned back. Depth along z needs no snapping.
    Vector3 local = Quaternion::inverse(turn) * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = turn * local;
    // The sun's eye stands half of this, 300, from the centre towards the sun, so casters high
    // above the view still fall between the near and far planes.
    const float depth = 600.0f;
    const Matrix4x4 pose = Matrix4x4::TRS(centre + toSun * (depth * 0.5f), turn, Vector3::one());
    const Matrix4x4 view = Matrix4x4::scale({1, 1, -1}) * pose.inverse();
    const Matrix4x4 proj = Matrix4x4::ortho(-radius, radius, -radius, radius, 0.5f, depth);

    dev.setRenderTarget(map.get(), 0);
    dev.setViewport({0, 0, size, size});
    CameraState cs;
    cs.view = view;
    cs.projection = proj;
    cs.position = centre + toSun * (depth * 0.5f);
    dev.setCameraState(cs);
    // White leaves 1 in the texels that no caster covers.
    dev.clear(true, true, Color::white());
    // Only casters inside the map's box can darken anything; the camera sees far more than the
    // shadow distance, and each of the rest would cost a draw for nothing but clipping. Depth alone
    // needs no order, so the repeats of one mesh go in a single instanced draw.
    Plane (&box)[6] = gShadowBox.planes;
    // Taken from the same matrix that the shaders get as "_ShadowMatrix", so what is culled here
    // and what is read there agree.
    extractFrustumPlanes(proj * view, box);
    gShadowBox.on = true;
    std::vector<RenderItem> casters;
    // A deque, because the casters keep pointers to its elements: adding at the end does not move
    // the earlier ones, as a growing vector would. It has to live until the casters are drawn.
    std::deque<std::vector<Matrix4x4>> kept;
    for (const RenderItem& it : items) {
        // Queues above 2500 are the transparent ones, by the same limit as in renderPass. An item
        // without an owner cannot be asked for its shadow mode and is left out.
        if (it.queue > 2500 || !it.castsShadows || !it.owner || it.owner->shadowCastingMode() == ShadowCastingMode::Off || !it.mesh)
            continue;
        const Bounds local = it.mesh->bounds();
        // Works on a copy, as the camera's own drawing still needs the item. Giving each copy the
        // same material, no property block and distance 0 lets instanceRepeats join meshes that
        // differ only in look or distance.
        RenderItem c = it;
        c.material = caster.get();
        c.block = nullptr;
        c.distance = 0.0f;
        // An item that is already instanced is thinned out pose by pose, into a list of its own;
        // the item's original list stays whole.
        if (it.instances) {
            std::vector<Matrix4x4>& in = kept.emplace_back();
            for (const Matrix4x4& m : *it.instances)
                if (boundsInFrustum(local.transformed(m), box)) in.push_back(m);
            if (in.empty()) continue;
            c.instances = &in;
        } else if (!boundsInFrustum(local.transformed(it.model), box)) {
            continue;
        }
        casters.push_back(c);
    }
    std::deque<std::vector<Matrix4x4>> poses;
    for (const RenderItem& it : RenderSystem::instanceRepeats(casters, poses)) {
        DrawCall d;
        d.mesh = it.mesh;
        d.submesh = it.submesh;
        d.material = caster.get();
        d.model = it.model;
        if (it.instances) {
            d.instances = it.instances->data();
            d.instanceCount = int(it.instances->size());
        }
        dev.draw(d);
    }
    // Published after the map is drawn, for the passes that follow. The third parameter is the
    // size of one texel in texture coordinates, 1 / 2048 at full side.
    Shader::setGlobalMatrix("_ShadowMatrix", proj * view);
    Shader::setGlobalTexture("_ShadowMapTex", map);
    Shader::setGlobalVector("_ShadowParams", {sun->shadowStrength(), 1.0f, 1.0f / float(size), 0.0f});
}

}  // namespace

namespace {
bool gInstancing = true;
}  // namespace

void RenderSystem::setInstancing(bool on) { gInstancing = on; }
bool RenderSystem::instancing() { return gInstancing; }

// Joins plain draws of the same mesh, submesh, material, queue and distance band into one
// instanced draw. It counts the members first, then copies the list: a group takes the place of
// its first member and the later ones vanish into it. The draws A A B A, all in one band, become A
// with three poses, then B. The returned items point into `poses`, which must outlive them.
std::vector<RenderItem> RenderSystem::instanceRepeats(const std::vector<RenderItem>& sorted,
                                                      std::deque<std::vector<Matrix4x4>>& poses) {
    if (!gInstancing) return sorted;
    // Half-octave distance bands: a group stays near its place in the front-to-back order.
    auto band = [](float d) { return int(std::floor(std::log2(std::max(d, 1.0f)) * 2.0f)); };
    // Two draws join only when all five fields are equal. The band doubles the base-2 logarithm of
    // the distance and rounds down: 10 and 11 both give 6, 12 gives 7, and anything up to 1 gives
    // 0.
    struct Key {
        const Mesh* mesh;
        int submesh;
        const Material* material;
        int queue, band;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        // Unequal keys may share a hash, since the comparison settles it. Equal keys must not
        // differ here, so only fields that the comparison also reads may go in.
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<const void*>()(k.mesh);
            h = h * 31 + std::hash<const void*>()(k.material);
            return h * 31 + std::size_t(k.submesh * 977 + k.queue * 31 + k.band);
        }
    };
    // Who may join a group: a plain draw of its own (no per-draw properties, not already instanced).
    auto joins = [](const RenderItem& it) { return !it.instances && !it.block && it.mesh && it.material; };
    // Counted beforehand, so that a draw with no partner stays a plain one and keeps its owner,
    // and with it its own light mask.
    std::unordered_map<Key, std::size_t, KeyHash> count;
    for (const RenderItem& it : sorted)
        if (joins(it)) ++count[{it.mesh, it.submesh, it.material, it.queue, band(it.distance)}];
    std::vector<RenderItem> out;
    out.reserve(sorted.size());
    std::unordered_map<Key, std::vector<Matrix4x4>*, KeyHash> group;  // key -> the group's poses
    for (const RenderItem& it : sorted) {
        if (!joins(it)) {
            out.push_back(it);
            continue;
        }
        Key k{it.mesh, it.submesh, it.material, it.queue, band(it.distance)};
        if (count[k] < 2) {
            out.push_back(it);
            continue;
        }
        // The first member makes the group and its pose list; for the later ones `fresh` is false
        // and only their pose is added.
        auto [g, fresh] = group.try_emplace(k, nullptr);
        if (fresh) {
            g->second = &poses.emplace_back();
            g->second->reserve(count[k]);
            out.push_back(it);
            // Model and bounds in this copy are still those of the first member, so code that
            // reads an item has to look at `instances` first, as inShadowMap does.
            out.back().instances = g->second;
            // The group stands for many owners: it is shaded with every light of the camera
            // (those that do not reach a member add nothing to it).
            out.back().owner = nullptr;
        }
        g->second->push_back(it.model);
    }
    return out;
}

// Any value of the variable turns timing on, and the value "shaders" also times each draw. The
// test of `on` keeps a null pointer out of the string, so `on` has to be initialised before
// `perShader`.
RenderSystem::PassTimings::PassTimings()
    : on(std::getenv("OPENHAUL_RENDER_TIMINGS") != nullptr),
      perShader(on && std::string(std::getenv("OPENHAUL_RENDER_TIMINGS")) == "shaders") {}

// Waits for the device before reading the clock, so work queued earlier is not charged to the
// first pass.
void RenderSystem::PassTimings::begin(RenderDevice& dev) {
    if (!on) return;
    dev.finish();
    last = std::chrono::steady_clock::now();
    lastStats = dev.stats();
}

// Charges the time, draws and triangles since the previous lap to `name`, adding to what the name
// already has. With timing per shader, drawItems laps inside a camera's pass, so the camera's own
// entry holds only what came after the last of those.
void RenderSystem::PassTimings::lap(RenderDevice& dev, const std::string& name) {
    if (!on) return;
    dev.finish();
    auto now = std::chrono::steady_clock::now();
    const DeviceStats s = dev.stats();
    Total& t = totals[name];
    t.ms += std::chrono::duration<double, std::milli>(now - last).count();
    t.draws += s.drawCalls - lastStats.drawCalls;
    t.triangles += s.triangles - lastStats.triangles;
    last = now;
    lastStats = s;
}

// Counts frames only while timing is on. On the 100th it logs the averages and starts over; the
// milliseconds are cut to five characters, not rounded, so 12.345678 reads 12.34.
void RenderSystem::PassTimings::endFrame() {
    if (!on || ++frames < 100) return;
    std::string line;
    for (auto& [name, t] : totals)
        line += " " + name + " " + std::to_string(t.ms / frames).substr(0, 5) + " ms " + std::to_string(t.draws / frames) +
                " draws " + std::to_string(t.triangles / frames) + " tris;";
    Log::info("Render passes per frame (finished one by one):", line);
    totals.clear();
    frames = 0;
}

RenderSystem::RenderSystem() = default;
// Renderers may outlive the system; with the index at -1 they count as unregistered.
RenderSystem::~RenderSystem() {
    for (Renderer* r : renderers_) r->registryIndex = -1;
}

RenderTexture* RenderSystem::screenOverride() { return gScreenOverride; }

// The renderer carries its own place in the list, so a second registration is noticed without a
// search.
void RenderSystem::registerRenderer(Renderer* r) {
    if (r->registryIndex >= 0) return;
    r->registryIndex = int(renderers_.size());
    renderers_.push_back(r);
}

void RenderSystem::unregisterRenderer(Renderer* r) {
    int i = r->registryIndex;
    // The slot must really hold this renderer; a stale index would otherwise remove another one.
    if (i < 0 || size_t(i) >= renderers_.size() || renderers_[size_t(i)] != r) return;
    // Keep registration order (draw order ties follow it).
    renderers_.erase(renderers_.begin() + i);
    // Everything behind the gap has moved down by one: after slot 1 of four goes, the old 2 and 3
    // become 1 and 2.
    for (size_t k = size_t(i); k < renderers_.size(); ++k) renderers_[k]->registryIndex = int(k);
    r->registryIndex = -1;
}

// Adding a camera twice has no effect, and neither has removing one that is not there. Lights, LOD
// groups and projectors are handled the same way.
void RenderSystem::registerCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::unregisterCamera(Camera* c) { removeFrom(cameras_, c); }
void RenderSystem::registerLight(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::unregisterLight(Light* l) { removeFrom(lights_, l); }
void RenderSystem::registerLODGroup(LODGroup* g) {
    if (std::find(lodGroups_.begin(), lodGroups_.end(), g) == lodGroups_.end()) lodGroups_.push_back(g);
}
void RenderSystem::unregisterLODGroup(LODGroup* g) { removeFrom(lodGroups_, g); }
void RenderSystem::registerProjector(Projector* p) {
    if (std::find(projectors_.begin(), projectors_.end(), p) == projectors_.end()) projectors_.push_back(p);
}
void RenderSystem::unregisterProjector(Projector* p) { removeFrom(projectors_, p); }

void RenderSystem::beginFrame() {
    RenderDevice& dev = RenderDevice::current();
    dev.beginFrame();
    dev.resetStats();
    frameCameras_ = 0;
}

RenderStats RenderSystem::frameStats() const {
    DeviceStats s = RenderDevice::current().stats();
    return {s.drawCalls, s.triangles, frameCameras_};
}

// Gives the smaller target for this frame, or null to draw straight to the screen. A screen of
// 1920 x 1080 at scale 0.5 gives 960 x 540. The target is kept between frames, made again when the
// size changes and let go as soon as it is not needed.
RenderTexture* RenderSystem::scaledScreen(const RenderDevice& dev) {
    const float s = QualitySettings::renderScale();
    if (dev.isNull() || s >= 0.999f || gScreenOverride) {
        if (scaledScreen_) scaledScreen_->release();
        scaledScreen_.reset();
        return nullptr;
    }
    const int w = std::max(1, int(std::lround(float(Screen::width()) * s)));
    const int h = std::max(1, int(std::lround(float(Screen::height()) * s)));
    if (!scaledScreen_ || scaledScreen_->width() != w || scaledScreen_->height() != h) {
        if (scaledScreen_) scaledScreen_->release();
        scaledScreen_ = RenderTexture::create(w, h, 24);
        scaledScreen_->setName("ScaledScreen");
        scaledScreen_->setFilterMode(FilterMode::Bilinear);
        scaledScreen_->setWrapMode(TextureWrapMode::Clamp);
    }
    return scaledScreen_.get();
}

// Draws the frame in a fixed order: clear, cameras, scaling up, overlay, screenshots. On the null
// device the cameras run only when headless rendering is asked for, but screenshot requests are
// still served.
void RenderSystem::render() {
    RenderDevice& dev = RenderDevice::current();
    bool draw = !dev.isNull() || renderHeadless_;
    passTimings_.begin(dev);
    // Below full render scale the cameras that draw to the screen draw into a smaller target, which
    // is scaled up to the screen before the overlay: fewer pixels to shade, the UI stays sharp.
    RenderTexture* scaled = draw ? scaledScreen(dev) : nullptr;
    if (scaled) gScreenOverride = scaled;
    // A copy, since camera callbacks may register or remove cameras during the loop. The stable
    // sort keeps cameras of equal depth in the order they were registered.
    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    // The screen is cleared first unless the first camera drawing to it clears all of it anyway (a
    // full-screen clear is a cost of its own to a software rasteriser).
    bool firstClearsScreen = false;
    // Only the first active camera that draws to the screen decides. One that covers 0, 0, 1, 1
    // and clears colour makes the extra clear needless; one that covers the left half does not.
    for (Camera* c : order) {
        if (!c->isActiveAndEnabled() || c->targetTexture()) continue;
        const Rect r = c->rect();
        firstClearsScreen = (c->clearFlags() == CameraClearFlags::Skybox || c->clearFlags() == CameraClearFlags::SolidColor) &&
                            r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= 1.0f && r.y + r.height >= 1.0f;
        break;
    }
    if (!dev.isNull() && !firstClearsScreen) {
        dev.setRenderTarget(scaled, 0);
        dev.setViewport(scaled ? RectInt{0, 0, scaled->width(), scaled->height()} : RectInt{0, 0, Screen::width(), Screen::height()});
        dev.clear(true, true, Color::black());
    }
    passTimings_.lap(dev, "screen clear");
    if (draw) {
        // The search in the live list has to come before any call on the camera, because a pointer
        // in the copy may belong to one that is already destroyed.
        for (Camera* c : order) {
            // A camera destroyed or disabled by an earlier camera's callbacks is skipped.
            if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end() || !c->isActiveAndEnabled()) continue;
            renderCamera(*c);
            passTimings_.lap(dev, c->gameObject() ? c->gameObject()->name() : "camera");
        }
    }
    if (scaled) {
        // Cleared before the scaling up, so that from here on the screen means the real one.
        gScreenOverride = nullptr;
        Graphics::blit(scaled, nullptr);
        passTimings_.lap(dev, "scale up");
    }
    if (overlay_ && !dev.isNull()) {
        const ImDrawData* data = overlay_();
        if (data) {
            dev.setRenderTarget(nullptr, 0);
            dev.setViewport({0, 0, Screen::width(), Screen::height()});
            dev.drawOverlay(data);
        }
        passTimings_.lap(dev, "overlay");
    }
    passTimings_.endFrame();
    // After the overlay, so a screenshot at normal size read from the screen shows the UI as well.
    if (!screenshots_.empty()) takeScreenshots();
}

void RenderSystem::endFrame() {
    // Saved here because the next beginFrame sets the device's counts back to zero.
    lastStats_ = frameStats();
    RenderDevice::current().endFrame();
}

void RenderSystem::shutdown() {
    if (scaledScreen_) scaledScreen_->release();
    scaledScreen_.reset();
    // Without this a renderer would still take itself for registered, and registerRenderer would
    // turn it away later.
    for (Renderer* r : renderers_) r->registryIndex = -1;
    renderers_.clear();
    cameras_.clear();
    lights_.clear();
    lodGroups_.clear();
    projectors_.clear();
    screenshots_.clear();
    overlay_ = {};
    Shader::resetGlobals();
    gShadowBox.on = false;
    RenderSettings::reset();
}

// Only notes the request; the picture is taken at the end of the next render call. The factor is
// held to 1 to 8.
void RenderSystem::requestScreenshot(std::filesystem::path path, int superSize) {
    screenshots_.push_back({std::move(path), std::clamp(superSize, 1, 8)});
}

// A camera's own target comes first, then the override, then null for the screen. For a cube map
// the face is held to 0 to 5 and the picture is drawn flipped.
void RenderSystem::renderCamera(Camera& camera) {
    if (!camera.gameObject()) return;
    RenderTexture* target = camera.targetTexture().get();
    if (!target) target = gScreenOverride;
    bool cube = target && target->dimension() == TextureDimension::Cube;
    renderPass(camera, target, cube ? std::clamp(camera.targetFace(), 0, 5) : 0, nullptr, nullptr, cube);
}

// Draws the faces whose bit is set in the mask, in the order +x, -x, +y, -y, +z, -z: a mask of 5
// draws +x and +y. Without a cube map or a transform nothing is drawn and the result is false.
bool RenderSystem::renderCameraToCubemap(Camera& camera, const std::shared_ptr<RenderTexture>& cube, int faceMask) {
    if (!cube || !camera.transform()) return false;
    static const Vector3 forward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The two faces that look along y need an up vector on the z axis, since y would be parallel
    // to their view.
    static const Vector3 up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    Vector3 pos = camera.transform()->position();
    // A square view of 90 degrees makes the six faces meet at their edges, whatever the camera's
    // own lens is.
    Matrix4x4 proj = Matrix4x4::perspective(90.0f, 1.0f, camera.nearClipPlane(), camera.farClipPlane());
    for (int f = 0; f < 6; ++f) {
        if (!(faceMask & (1 << f))) continue;
        Matrix4x4 pose = Matrix4x4::TRS(pos, Quaternion::lookRotation(forward[f], up[f]), Vector3::one());
        Matrix4x4 view = Matrix4x4::scale({1, 1, -1}) * pose.inverse();
        renderPass(camera, cube.get(), f, &view, &proj, true);
    }
    return true;
}

void RenderSystem::buildContext(Camera& camera, const Matrix4x4& view, const Matrix4x4& proj, RenderContext& ctx) {
    ctx.camera = &camera;
    ctx.view = view;
    ctx.projection = proj;
    // Position and direction come from the view matrix, not the transform, so an overridden view
    // is culled and sorted from where it really looks.
    Matrix4x4 inv = view.inverse();
    ctx.cameraPosition = inv.position();
    ctx.cameraForward = inv.multiplyVector({0, 0, -1}).normalized();
    ctx.pixelHeight = float(camera.pixelHeight());
    ctx.orthographic = camera.orthographic();
    ctx.orthographicSize = camera.orthographicSize();
    ctx.fieldOfView = camera.fieldOfView();
    extractFrustumPlanes(proj * view, ctx.frustum);
    // A new number for each pass lets cullInto tell this pass's LOD marks from older ones without
    // clearing them.
    ctx.pass = ++passCounter_;
}

// Decides first which LOD levels show, then collects the renderers that are active, on a layer of
// the camera, not hidden by a LOD group and at least partly in the frustum. The result keeps
// registration order.
void RenderSystem::cullInto(Camera& camera, RenderContext& ctx, std::vector<Renderer*>& out) {
    for (LODGroup* g : lodGroups_) {
        if (!g->isActiveAndEnabled()) continue;
        const auto& lods = g->getLODs();
        int level = g->levelFor(ctx.cameraPosition, ctx.orthographic, ctx.fieldOfView, ctx.orthographicSize);
        // All levels are hidden before the chosen one is shown, so a renderer that belongs to
        // several levels stays visible when one of them is chosen.
        for (auto& l : lods)
            for (auto& r : l.renderers)
                if (Renderer* rr = r.get()) {
                    rr->lodPass = ctx.pass;
                    rr->lodVisible = false;
                }
        // A level past the end means that the group is too small to show, and all its renderers
        // stay hidden.
        if (level < int(lods.size()))
            for (auto& r : lods[size_t(level)].renderers)
                if (Renderer* rr = r.get()) rr->lodVisible = true;
    }
    int mask = camera.cullingMask();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || !r->gameObject()) continue;
        if (!LayerMask::contains(mask, r->gameObject()->layer())) continue;
        // Only a mark from this pass can hide a renderer. One without an active group carries an
        // old number and is drawn.
        if (r->lodPass == ctx.pass && !r->lodVisible) continue;
        if (!boundsInFrustum(r->bounds(), ctx.frustum)) continue;
        out.push_back(r);
    }
}

// Culls without drawing. It also takes a pass number and marks the LOD renderers, as a real pass
// does.
std::vector<Renderer*> RenderSystem::cull(Camera& camera) {
    RenderContext ctx;
    buildContext(camera, camera.worldToCameraMatrix(), camera.projectionMatrix(), ctx);
    std::vector<Renderer*> out;
    cullInto(camera, ctx, out);
    return out;
}

// Gathers the fog, ambient light, sun and nearest lights for one pass. The sun from the settings
// is used while it is enabled; otherwise the strongest active directional light takes its place.
CameraState RenderSystem::cameraState(const RenderContext& ctx) const {
    CameraState s;
    s.view = ctx.view;
    s.projection = ctx.projection;
    s.position = ctx.cameraPosition;
    s.fog = RenderSettings::fog();
    s.fogColor = RenderSettings::fogColor();
    s.fogStart = RenderSettings::fogStartDistance();
    s.fogEnd = RenderSettings::fogEndDistance();
    s.ambient = RenderSettings::ambientLight() * RenderSettings::ambientIntensity();
    s.time = Time::time();
    Light* sun = RenderSettings::sun();
    if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
    if (!sun) {
        // Below zero, so that even a light of intensity 0 can be chosen. Of equally strong lights
        // the first registered wins.
        float best = -1.0f;
        for (Light* l : lights_)
            if (l->isActiveAndEnabled() && l->type() == LightType::Directional &&
                l->intensity() * l->color().grayscale() > best) {
                best = l->intensity() * l->color().grayscale();
                sun = l;
            }
    }
    // Without a sun the defaults of CameraState stay: a black sun straight above.
    if (sun && sun->transform()) {
        s.sunDirection = -sun->transform()->forward();
        s.sunColor = sun->color() * sun->intensity();
    }
    std::vector<std::pair<float, Light*>> near;
    for (Light* l : lights_) {
        if (!l->isActiveAndEnabled() || l->type() == LightType::Directional || !l->transform()) continue;
        // A light that gives nothing, or whose reach the view does not see, takes no light slot.
        if (l->intensity() <= 0.0f || l->color().maxColorComponent() <= 0.0f || l->range() <= 0.0f) continue;
        const Vector3 at = l->transform()->position();
        Bounds reach(at, Vector3::one() * (2.0f * l->range()));
        if (!boundsInFrustum(reach, ctx.frustum)) continue;
        // Distance to the edge of the lit sphere, negative inside it. A light 30 away with range
        // 25 scores 5 and goes before one 12 away with range 3, which scores 9.
        float d = Vector3::distance(at, ctx.cameraPosition) - l->range();
        near.push_back({d, l});
    }
    std::sort(near.begin(), near.end(), [](auto& a, auto& b) { return a.first < b.first; });
    int n = std::min<int>(int(near.size()), QualitySettings::pixelLightCount());
    for (int i = 0; i < n; ++i) {
        Light* l = near[size_t(i)].second;
        DeviceLight& d = s.lights[i];
        d.position = Vector4(l->transform()->position(), l->type() == LightType::Spot ? 2.0f : 1.0f);
        Color c = l->color() * l->intensity();
        d.color = {c.r, c.g, c.b, 1.0f};
        // Half the cone angle, as DeviceLight wants it: a spot of 60 degrees gives the cosine of
        // 30, about 0.866.
        d.spot = Vector4(l->transform()->forward(), std::cos(l->spotAngle() * 0.5f * Mathf::Deg2Rad));
        d.range = l->range();
    }
    s.lightCount = n;
    return s;
}

// Sets bit i when the item's box comes within the range of light i: if lights 0 and 2 reach it,
// the mask is 5. A spot is tested by its range alone, not its cone. Items without an owner get
// every bit.
unsigned RenderSystem::lightsReaching(const RenderItem& it, const CameraState& cs) {
    if (cs.lightCount <= 0) return 0u;
    if (!it.owner) return ~0u;
    const Bounds b = it.hasBounds ? it.bounds : it.owner->bounds();
    unsigned mask = 0;
    for (int i = 0; i < cs.lightCount && i < 4; ++i) {
        const DeviceLight& l = cs.lights[i];
        if (b.sqrDistance({l.position.x, l.position.y, l.position.z}) <= l.range * l.range) mask |= 1u << i;
    }
    return mask;
}

// When in doubt the answer is true, which costs only the reading of the map; a wrong false would
// lose a shadow.
bool RenderSystem::inShadowMap(const RenderItem& it) {
    if (!gShadowBox.on || !it.mesh) return true;
    auto reaches = [](Bounds b) {
        // The shading reads the map a little off the surface, along its normal.
        b.expand(0.5f);
        return boundsInFrustum(b, gShadowBox.planes);
    };
    // Uses the item's own bounds when it has them, else the mesh's box moved by the model matrix.
    if (!it.instances) return reaches(it.hasBounds ? it.bounds : it.mesh->bounds().transformed(it.model));
    // A group (far trees, say) leaves the map out only when none of its members lies in the box.
    const Bounds local = it.mesh->bounds();
    for (const Matrix4x4& m : *it.instances)
        if (reaches(local.transformed(m))) return true;
    return false;
}

void RenderSystem::drawItems(std::vector<RenderItem>& items, bool invertCulling, const CameraState& cs) {
    RenderDevice& dev = RenderDevice::current();
    for (auto& it : items) {
        DrawCall d;
        // The bits refer to the slots in `cs`, so it must be the state last given to the device.
        d.lightMask = lightsReaching(it, cs);
        d.mesh = it.mesh;
        d.submesh = it.submesh;
        d.material = it.material;
        d.block = it.block;
        d.model = it.model;
        if (it.instances) {
            // An empty list must not reach the device: with a null `instances` pointer the draw
            // would count as a plain one.
            if (it.instances->empty()) continue;
            d.instances = it.instances->data();
            d.instanceCount = int(it.instances->size());
        }
        d.invertCulling = invertCulling;
        d.inShadowMap = inShadowMap(it);
        dev.draw(d);
        if (passTimings_.perShader) passTimings_.lap(dev, "  " + it.material->shader()->name());
    }
}

// Draws the meshes inside each projector's frustum once more, with the projector's material and
// its matrices as per-draw properties. Instanced items and those without an owner are passed over.
void RenderSystem::drawProjectors(const std::vector<RenderItem>& items, bool invertCulling) {
    if (projectors_.empty()) return;
    RenderDevice& dev = RenderDevice::current();
    for (Projector* p : projectors_) {
        if (!p->isActiveAndEnabled() || !p->material()) continue;
        Plane planes[6];
        p->frustumPlanes(planes);
        // One sheet serves all of this projector's draws, which point to it, so it has to outlive
        // the inner loop.
        PropertySheet sheet;
        Matrix4x4 tm = p->textureMatrix();
        sheet.setMatrix("_Projector", tm);
        sheet.setMatrix("_ProjectorClip", tm);
        for (auto& it : items) {
            if (!it.receiveProjectors || !it.owner || it.instances) continue;
            if (LayerMask::contains(p->ignoreLayers(), it.layer)) continue;
            if (!boundsInFrustum(it.owner->bounds(), planes)) continue;
            DrawCall d;
            d.mesh = it.mesh;
            d.submesh = it.submesh;
            d.material = p->material().get();
            d.block = &sheet;
            d.model = it.model;
            d.invertCulling = invertCulling;
            dev.draw(d);
        }
    }
}

void RenderSystem::drawSky(const RenderContext& ctx, bool invertCulling) {
    const auto& sky = RenderSettings::skybox();
    if (!sky) return;
    DrawCall d;
    // Held here so that the mesh lives through the draw.
    auto mesh = Primitives::shared(PrimitiveType::Cube);
    d.mesh = mesh.get();
    d.material = sky.get();
    // The cube's faces lie s / 2 from the camera and must not be cut by the near plane: a near
    // plane of 0.3 gives s = 3 and faces at 1.5. The lower limit of 1 serves very small near
    // planes.
    float s = std::max(ctx.camera ? ctx.camera->nearClipPlane() * 10.0f : 1.0f, 1.0f);
    d.model = Matrix4x4::TRS(ctx.cameraPosition, Quaternion::identity(), {s, s, s});
    d.invertCulling = invertCulling;
    RenderDevice::current().draw(d);
}

// Draws one view of a camera into a target, from the callbacks and culling to the last command
// buffer and the image effect. The overrides replace the camera's matrices, as for the faces of a
// cube map. There is no early return, so the push on the camera stack always meets its pop.
void RenderSystem::renderPass(Camera& camera, RenderTexture* target, int face, const Matrix4x4* viewOverride,
                              const Matrix4x4* projOverride, bool flipY) {
    RenderDevice& dev = RenderDevice::current();
    cameraStack_.push_back(&camera);
    ++frameCameras_;
    std::vector<CameraListener*> listeners = listenersOf(camera);
    Camera::onPreCull().invoke(&camera);
    for (auto* l : listeners) l->onPreCull();

    // Read after the pre-cull callbacks, so a camera they move is drawn from its new place.
    Matrix4x4 view = viewOverride ? *viewOverride : camera.worldToCameraMatrix();
    Matrix4x4 proj = projOverride ? *projOverride : camera.projectionMatrix();
    // Cube faces are stored upside down relative to a normal view (OpenGL's cube map layout).
    if (flipY) proj = Matrix4x4::scale({1, -1, 1}) * proj;
    // Flipping y turns the winding of each triangle round, so the culled side has to change too.
    // When GL asks for inverted culling as well, the two cancel out.
    bool invert = GL::invertCulling() != flipY;

    RenderContext ctx;
    buildContext(camera, view, proj, ctx);
    std::vector<Renderer*> visible;
    cullInto(camera, ctx, visible);
    std::vector<RenderItem> items;
    int frame = Time::frameCount();
    for (Renderer* r : visible) {
        r->notifyWillRender(&camera);
        // The callback just before may have disabled or unregistered the renderer, so its state is
        // checked again before it adds items.
        if (r->registryIndex < 0 || !r->isActiveAndEnabled()) continue;
        r->collect(ctx, items);
        r->markVisible(frame + 1);
    }
    Camera::onPreRender().invoke(&camera);
    for (auto* l : listeners) l->onPreRender();

    // Only the first listener that wants the image gets it; the others still get their plain
    // callbacks.
    CameraListener* post = nullptr;
    for (auto* l : listeners)
        if (l->wantsRenderImage()) {
            post = l;
            break;
        }
    // The main view on screen draws its own sun shadows first; other views keep the last ones.
    // (A screen camera drawing into the scaled screen or a screenshot's target is still on screen.)
    if (!camera.targetTexture() && !viewOverride && &camera == Camera::main()) renderSunShadows(ctx, items);
    std::shared_ptr<RenderTexture> temp;
    RenderTexture* drawTarget = target;
    int drawFace = face;
    if (post) {
        // With an image effect the scene goes into a temporary texture in the target's format, or
        // ARGB32 for the screen, and the effect then writes the target.
        temp = RenderTexture::getTemporary(camera.targetWidth(), camera.targetHeight(), 24,
                                           target ? target->format() : RenderTextureFormat::ARGB32);
        drawTarget = temp.get();
        drawFace = 0;
    }
    // Set only now, because the shadow pass above leaves its own target, viewport and camera state
    // on the device.
    dev.setRenderTarget(drawTarget, drawFace);
    dev.setViewport(toPixels(camera.pixelRect()));
    const CameraState cs = cameraState(ctx);
    dev.setCameraState(cs);
    // The skybox case clears colour too, so the background colour shows when no skybox is set.
    // Depth keeps the colours that an earlier camera drew.
    switch (camera.clearFlags()) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: dev.clear(true, true, camera.backgroundColor()); break;
        case CameraClearFlags::Depth: dev.clear(false, true, Color::clear()); break;
        case CameraClearFlags::Nothing: break;
    }
    runCommandBuffers(camera, CameraEvent::BeforeForwardOpaque, invert);

    std::vector<RenderItem> opaque, transparent;
    for (auto& it : items) (it.queue <= 2500 ? opaque : transparent).push_back(it);
    // Opaque front to back within a queue: nearer surfaces fill the depth buffer first, so hidden
    // fragments are rejected before shading (what a software rasteriser pays most for).
    std::stable_sort(opaque.begin(), opaque.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.material < b.material;
    });
    // Transparent items go from far to near, as each blends over what is behind it. They are not
    // grouped, since a group is drawn in one go and would break this order.
    std::stable_sort(transparent.begin(), transparent.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    // Holds the poses that the batched items point to, so it must last until they are drawn.
    std::deque<std::vector<Matrix4x4>> poses;
    std::vector<RenderItem> batched = instanceRepeats(opaque, poses);
    drawItems(batched, invert, cs);
    // The sky after the opaque world: only the pixels nothing covered shade it (it stands at the far
    // plane and passes the depth test only there).
    if (camera.clearFlags() == CameraClearFlags::Skybox) drawSky(ctx, invert);
    runCommandBuffers(camera, CameraEvent::AfterForwardOpaque, invert);
    // Gets the ungrouped list: merged items have lost their owner and would be passed over.
    drawProjectors(opaque, invert);
    drawItems(transparent, invert, cs);
    runCommandBuffers(camera, CameraEvent::AfterEverything, invert);

    Camera::onPostRender().invoke(&camera);
    for (auto* l : listeners) l->onPostRender();
    if (post) {
        // Comes after the post-render callbacks, when the temporary picture is complete, and must
        // come before it is given back.
        post->onRenderImage(temp.get(), target);
        RenderTexture::releaseTemporary(temp);
    }
    cameraStack_.pop_back();
}

void RenderSystem::takeScreenshots() {
    // Taken out first, so a request made by a camera callback during the loop waits for the next
    // frame.
    auto requests = std::move(screenshots_);
    screenshots_.clear();
    RenderDevice& dev = RenderDevice::current();
    for (auto& req : requests) {
        int k = req.superSize;
        int w = Screen::width() * k, h = Screen::height() * k;
        std::vector<float> px;
        // At normal size on a real device the finished screen is read back. Otherwise the screen
        // cameras are drawn again into a texture of the asked size, without the overlay.
        if (!dev.isNull() && k == 1) {
            px = dev.readPixels(nullptr, {0, 0, w, h});
        } else {
            auto rt = RenderTexture::create(w, h, 24);
            gScreenOverride = rt.get();
            std::vector<Camera*> order = cameras_;
            std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
            dev.setRenderTarget(rt.get(), 0);
            dev.setViewport({0, 0, w, h});
            dev.clear(true, true, Color::black());
            for (Camera* c : order)
                if (c->isActiveAndEnabled() && !c->targetTexture()) renderCamera(*c);
            // The texture dies at the end of this block, so the override must not keep pointing to
            // it.
            gScreenOverride = nullptr;
            px = dev.readPixels(rt.get(), {0, 0, w, h});
        }
        Texture2D img(w, h, TextureFormat::RGBA32, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Four floats per pixel, row by row: in a picture 100 wide, x = 2 and y = 3 start
                // at (300 + 2) * 4 = 1208. Pixels missing from a short read are left unset, and
                // alpha is forced to 1 so the picture is opaque.
                size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
                if (i + 3 < px.size()) img.setPixel(x, y, {px[i], px[i + 1], px[i + 2], 1.0f});
            }
        auto png = img.encodeToPNG();
        // A failure to make the folder is not reported by itself; what is logged is whether the
        // picture could be encoded and written.
        std::error_code ec;
        if (req.path.has_parent_path()) std::filesystem::create_directories(req.path.parent_path(), ec);
        if (!png.empty() && FileSystem::atomicReplace(req.path, png)) Log::info("Screenshot saved: ", req.path.string());
        else Log::error("Screenshot could not be saved: ", req.path.string());
    }
}

}  // namespace engine
