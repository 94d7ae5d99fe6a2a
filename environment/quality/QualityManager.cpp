#include "environment/quality/QualityManager.h"

#include <algorithm>
#include <cmath>

#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "environment/reflection/PlanarReflection.h"

using engine::Log;

namespace {
// The listeners of this moment; a listener that goes away during the calls is skipped.
std::vector<GraphicsConfigListener*> snapshotListeners() { return GraphicsConfigListener::listeners(); }
bool stillListening(GraphicsConfigListener* l) {
    const auto& now = GraphicsConfigListener::listeners();
    return std::find(now.begin(), now.end(), l) != now.end();
}
}  // namespace

void QualityManager::configureStandard(QualityManager& m) {
    auto level = [](int shadows, float lod, float lightLOD, float terrain, float trees, float sky, float view, float mirror) {
        QualityConfigLevel l;
        l.shadows = shadows;
        l.reflection = shadows > 1 ? 1 : 0;
        l.LOD = lod;
        l.lightLOD = lightLOD;
        l.terrainQuality = terrain;
        l.treeFactor = trees;
        l.sky = sky;
        l.viewDistance = view;
        l.mirrorQuality = mirror;
        return l;
    };
    m.configs = {
        {{level(0, 0.6f, 0.6f, 0.85f, 0.5f, 0.5f, 0.7f, 0.25f), level(1, 1.0f, 1.0f, 0.95f, 1.0f, 1.0f, 1.0f, 0.5f),
          level(2, 1.5f, 1.5f, 0.98f, 1.0f, 1.0f, 1.2f, 0.75f)}},
        {{level(0, 0.4f, 0.4f, 0.7f, 0.3f, 0.5f, 0.5f, 0.0f), level(0, 0.6f, 0.6f, 0.8f, 0.5f, 1.0f, 0.6f, 0.0f),
          level(1, 0.8f, 0.8f, 0.9f, 0.7f, 1.0f, 0.8f, 0.0f)}},
    };
}

namespace {
// The screen's own size and the size a manager last scaled it to. Every scene brings its own
// manager; one that wakes on a screen an earlier manager scaled must scale from the same native
// size, or each scene loaded would shrink the picture (and a window) by the level's factor again.
struct NativeScreen {
    int width = 0, height = 0;
    int scaledWidth = -1, scaledHeight = -1;
};
NativeScreen& nativeScreen() {
    static NativeScreen n;
    return n;
}
}  // namespace

void QualityManager::awake() {
    claimInstance();
    if (!configs.empty() && !configs[0].levels.empty()) QualityLevels::setConfig(configs[0].levels[0]);
    NativeScreen& n = nativeScreen();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // Any other size is new (a first start, or the player resized the window): it is the native one.
    if (n.width <= 0 || w != n.scaledWidth || h != n.scaledHeight) {
        n.width = w;
        n.height = h;
        n.scaledWidth = w;
        n.scaledHeight = h;
    }
    nativeWidth_ = n.width;
    nativeHeight_ = n.height;
}

void QualityManager::onEnable() { listen(true); }
void QualityManager::onDisable() { listen(false); }

void QualityManager::onDestroy() {
    listen(false);
    // The scale is this manager's choice: without it the world draws at full size again.
    if (lastRenderScale_ >= 0.0f) engine::QualitySettings::setRenderScale(1.0f);
    releaseInstance();
}

void QualityManager::onConfigApplied() { engine::QualitySettings::setLodBias(QualityLevels::config().LOD); }

void QualityManager::applyQualityLevel(int index) {
    if (index < 0 || size_t(index) >= configs.size() || configs[size_t(index)].levels.empty()) return;
    const auto& levels = configs[size_t(index)].levels;
    int want = GameSettings::instance ? GameSettings::instance->getInt("QualityLevel", 1) : 1;
    // A stored level the table does not have (an older or edited settings file) takes the nearest.
    int i = std::clamp(want, 0, int(levels.size()) - 1);
    QualityLevels::setConfig(levels[size_t(i)]);
    for (GraphicsConfigListener* l : snapshotListeners())
        if (stillListening(l)) l->onConfigApplied();
}

void QualityManager::notifyRenderDone() {
    for (GraphicsConfigListener* l : snapshotListeners())
        if (stillListening(l)) l->onRenderDone();
}

void QualityManager::notifyFrame() {
    for (GraphicsConfigListener* l : snapshotListeners())
        if (stillListening(l)) l->onFrame();
}

float QualityManager::resolutionScale(int level) { return float(level) / 3.0f * 0.5f + 0.5f; }

float QualityManager::renderScaleFor(int setting, int qualityLevel, bool software) {
    if (setting > 0) return std::clamp(float(setting) / 100.0f, 0.25f, 1.0f);
    // Low, medium, high. A software rasteriser pays for every pixel it shades (most of its frame):
    // it draws the world at half size at every level.
    static const float hardware[] = {0.75f, 1.0f, 1.0f};
    static const float cpu[] = {0.5f, 0.5f, 0.5f};
    const int i = std::clamp(qualityLevel, 0, 2);
    return software ? cpu[i] : hardware[i];
}

void QualityManager::applyAntiAliasing(int aa) { engine::QualitySettings::setAntiAliasing(aa == 1 ? 4 : 0); }

bool QualityManager::applyShadows(int s) {
    struct Row {
        engine::ShadowQuality quality;
        engine::ShadowResolution resolution;
        int cascades;
        float distance;
    };
    static const Row table[] = {
        {engine::ShadowQuality::Disable, engine::ShadowResolution::Low, 1, 0},
        {engine::ShadowQuality::HardOnly, engine::ShadowResolution::Low, 1, 20},
        {engine::ShadowQuality::All, engine::ShadowResolution::Low, 2, 40},
        {engine::ShadowQuality::All, engine::ShadowResolution::Medium, 3, 60},
    };
    if (s < 0 || s > 3) return false;
    const Row& row = table[s];
    engine::QualitySettings::setShadows(row.quality);
    if (s == 0) return true;
    engine::QualitySettings::setShadowResolution(row.resolution);
    engine::QualitySettings::setShadowCascades(row.cascades);
    engine::QualitySettings::setShadowDistance(row.distance);
    return true;
}

void QualityManager::applyScreenSettings(TypedTextStore& settings) {
    int r = settings.getInt("ResolutionLevel", 3);
    if (r != lastResolution_) {
        lastResolution_ = r;
        // Levels outside 0..3 would ask for no picture or one larger than the screen.
        float scale = resolutionScale(std::clamp(r, 0, 3));
        int w = int(std::floor(scale * float(nativeWidth_))), h = int(std::floor(scale * float(nativeHeight_)));
        if (w > 0 && h > 0 && (w != engine::Screen::width() || h != engine::Screen::height())) {
            Log::info("Set Resolution: ", w, ", ", h);
            engine::Screen::setResolution(w, h, engine::Screen::fullScreen());
            // What the screen became (a window manager may give another size).
            nativeScreen().scaledWidth = engine::Screen::width();
            nativeScreen().scaledHeight = engine::Screen::height();
        }
    }
    int a = settings.getInt("AA", 0);
    if (a != lastAA_) {
        lastAA_ = a;
        applyAntiAliasing(a);
    }
    int s = settings.getInt("Shadows", 0);
    if (s != lastShadows_) {
        lastShadows_ = s;
        applyShadows(s);
    }
    engine::QualitySettings::setCheapShading(settings.getInt("QualityLevel", 1) <= 0);
    float scale = renderScaleFor(settings.getInt("RenderScale", 0), settings.getInt("QualityLevel", 1),
                                 engine::QualitySettings::softwareRenderer());
    if (scale != lastRenderScale_) {
        lastRenderScale_ = scale;
        engine::QualitySettings::setRenderScale(scale);
        Log::info("Render scale: ", int(std::lround(scale * 100.0f)), " %");
    }
}

void QualityManager::lateUpdate() {
    if (GameSettings::instance) applyScreenSettings(*GameSettings::instance);
    notifyFrame();
}

// ---- cameras ----

bool CameraFogClip::isMain() const {
    engine::Camera* main = engine::Camera::main();
    return main && main->gameObject() == gameObject();
}

void CameraFogClip::onPreCull() {
    if (QualityManager* q = QualityManager::instance) q->applyQualityLevel(isMain() ? 0 : 1);
}

void CameraFogClip::onPreRender() {
    if (!isMain()) return;
    auto* cam = getComponent<engine::Camera>();
    if (!cam) return;
    float view = QualityLevels::config().viewDistance;
    savedFar_ = cam->farClipPlane();
    savedFogStart_ = engine::RenderSettings::fogStartDistance();
    saved_ = true;
    // The far clip was already used for culling; the fog scales with it for this render.
    cam->setFarClipPlane(savedFar_ * view);
    engine::RenderSettings::setFogStartDistance(savedFogStart_ * view);
    engine::RenderSettings::setFogEndDistance(cam->farClipPlane());
}

void CameraFogClip::onPostRender() {
    if (!isMain()) {
        if (QualityManager* q = QualityManager::instance) q->applyQualityLevel(0);
        return;
    }
    QualityManager::notifyRenderDone();
    if (!saved_) return;
    saved_ = false;
    if (auto* cam = getComponent<engine::Camera>()) {
        cam->setFarClipPlane(savedFar_);
        engine::RenderSettings::setFogStartDistance(savedFogStart_);
        engine::RenderSettings::setFogEndDistance(savedFar_);
    }
}

// ---- lights ----

void LightLodController::onDisable() {
    restore();
    captured_ = false;
    listen(false);
}

void LightLodController::restore() {
    if (!changed_) return;
    changed_ = false;
    if (auto* l = getComponent<engine::Light>()) {
        l->setEnabled(enabled_);
        l->setShadows(engine::LightShadows(shadows_));
        l->setIntensity(intensity_);
        l->setShadowStrength(shadowStrength_);
    }
}

void LightLodController::onFrame() {
    // Whatever a render left changed goes back first, so the capture is gameplay's own values.
    restore();
    capture();
}

void LightLodController::capture() {
    auto* l = getComponent<engine::Light>();
    if (!l) return;
    enabled_ = l->enabled();
    shadows_ = int(l->shadows());
    intensity_ = l->intensity();
    shadowStrength_ = l->shadowStrength();
    captured_ = true;
}

void LightLodController::onRenderDone() { restore(); }

void LightLodController::onConfigApplied() {
    // Gameplay may have switched the light since the frame's capture: take its values again
    // before the first change of this round.
    if (!changed_) capture();
    auto* l = getComponent<engine::Light>();
    if (!l || !captured_) return;
    const QualityConfigLevel& cfg = QualityLevels::config();
    changed_ = true;
    l->setShadows(cfg.shadows < minShadowLevel ? engine::LightShadows::None : engine::LightShadows(shadows_));
    if (l->type() == engine::LightType::Directional) return;
    engine::Camera* main = engine::Camera::main();
    if (!main || !main->transform()) return;
    float lod = cfg.lightLOD > 0.0f ? cfg.lightLOD : 1.0f;
    float d = engine::Vector3::distance(main->transform()->position(), transform()->position()) / lod;
    float fade = std::max(fadeDistance, 1e-4f);
    if (lightDistance > 0.0f) {
        // Never on when gameplay has it off; always from the captured intensity, so cameras that
        // render one after another do not fade it twice.
        if (d > lightDistance + fadeDistance) {
            l->setEnabled(false);
        } else {
            l->setEnabled(enabled_);
            float k = d <= lightDistance ? 0.0f : (d - lightDistance) / fade;
            l->setIntensity(engine::Mathf::lerp(intensity_, 0.0f, std::clamp(k, 0.0f, 1.0f)));
        }
    } else {
        l->setEnabled(enabled_);
        l->setIntensity(intensity_);
    }
    if (shadowDistance > 0.0f) {
        if (d > shadowDistance + fadeDistance) l->setShadows(engine::LightShadows::None);
        else if (d > shadowDistance)
            l->setShadowStrength(engine::Mathf::lerp(shadowStrength_, 0.0f, std::clamp((d - shadowDistance) / fade, 0.0f, 1.0f)));
        else l->setShadowStrength(shadowStrength_);
    }
}

// ---- polling appliers ----

void ReflectionProbeToggle::lateUpdate() {
    int v = QualityLevels::config().reflection;
    if (v == last_) return;
    last_ = v;
    if (auto* o = reflection.get()) o->setActive(v != 0);
}

void MirrorQualityApplier::lateUpdate() {
    float q = QualityLevels::config().mirrorQuality;
    // On a software renderer a reflection's pixels cost as much as the main view's: a quarter of
    // the screen at most (0 still stops it).
    if (engine::QualitySettings::softwareRenderer()) q = std::min(q, kSoftwareMirrorQuality);
    if (q == last_) return;
    auto* r = getComponent<PlanarReflection>();
    if (!r) return;
    last_ = q;
    r->setTextureFactor(q);
}
