#pragma once
#include <vector>

#include "core/components/GraphicsConfigListener.h"
#include "core/components/QualityConfigLevel.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/render/Camera.h"

class TypedTextStore;

// The levels of one camera group, indexed by the setting "QualityLevel".
struct QualityConfig {
    std::vector<QualityConfigLevel> levels;
};

// Graphics quality: applies the screen-wide settings ("ResolutionLevel", "AA", "Shadows", "RenderScale") when they
// change, and puts a level of the quality tables in force around each camera's render (table 0
// for the main camera, table 1 for mirrors, maps and icons) through the cameras' `CameraFogClip`.
// Quality-dependent parts hear it as `GraphicsConfigListener`s.
class QualityManager : public engine::Cloneable<QualityManager>,
                       public engine::SingleInstance<QualityManager>,
                       public GraphicsConfigListener {
public:
    std::vector<QualityConfig> configs;

    QualityManager() = default;
    QualityManager(const QualityManager& other)
        : engine::Cloneable<QualityManager>(other), GraphicsConfigListener(), configs(other.configs) {}
    const char* typeName() const override { return "QualityManager"; }

    // The game's two tables: three levels (low, medium, high) for the main camera and cheaper
    // ones for every other camera.
    static void configureStandard(QualityManager& manager);

    // The level of `configs[index]` for the setting "QualityLevel" (out of range: the nearest level;
    // no table: the level in force stays) goes in force, then every listener hears it.
    void applyQualityLevel(int index);
    static void notifyRenderDone();
    static void notifyFrame();
    // The screen settings, each applied only when it differs from the last one applied.
    void applyScreenSettings(TypedTextStore& settings);

    // "AA": 1 is 4x multisampling, anything else none.
    static void applyAntiAliasing(int aa);
    // "Shadows" 0 (off) to 3; false (nothing changed) for any other value.
    static bool applyShadows(int level);
    // Screen scale of a resolution level: 0 -> 0.5 ... 3 -> 1.
    static float resolutionScale(int level);
    // The share of the screen the world is drawn at. "RenderScale" (percent) as the player set it
    // (25 .. 100); 0 or unset is automatic: by the quality level, lower on a software renderer.
    static float renderScaleFor(int setting, int qualityLevel, bool softwareRenderer);

    void awake() override;
    void lateUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onConfigApplied() override;

private:
    int lastResolution_ = -1;
    int lastAA_ = -1;
    int lastShadows_ = -1;
    float lastRenderScale_ = -1.0f;
    int nativeWidth_ = 0, nativeHeight_ = 0;
};

// On a camera: the main camera renders with table 0, any other with table 1 (and puts table 0 back
// after itself); the main camera's far clip and fog are scaled by the level's `viewDistance`.
class CameraFogClip : public engine::Cloneable<CameraFogClip>, public engine::CameraListener {
public:
    const char* typeName() const override { return "CameraFogClip"; }
    void onPreCull() override;
    void onPreRender() override;
    void onPostRender() override;

private:
    bool isMain() const;
    float savedFar_ = 0.0f;
    float savedFogStart_ = 0.0f;
    bool saved_ = false;
};

// On a point or spot light: loses its shadows below `minShadowLevel` and fades out with the
// distance from the main camera. The values gameplay set are captured every frame and restored
// after each render, so a light gameplay switched off stays off and the fading never compounds.
class LightLodController : public engine::Cloneable<LightLodController>, public GraphicsConfigListener {
public:
    int minShadowLevel = 0;
    // Off when 0 or less.
    float lightDistance = -1.0f;
    float shadowDistance = -1.0f;
    float fadeDistance = 10.0f;

    LightLodController() = default;
    LightLodController(const LightLodController& o)
        : engine::Cloneable<LightLodController>(o), GraphicsConfigListener(), minShadowLevel(o.minShadowLevel),
          lightDistance(o.lightDistance), shadowDistance(o.shadowDistance), fadeDistance(o.fadeDistance) {}
    const char* typeName() const override { return "LightLodController"; }

    void onEnable() override { listen(true); }
    void onDisable() override;
    void onFrame() override;
    void onConfigApplied() override;
    void onRenderDone() override;

private:
    void capture();
    void restore();
    bool captured_ = false;
    bool changed_ = false;
    bool enabled_ = true;
    int shadows_ = 0;
    float intensity_ = 1.0f;
    float shadowStrength_ = 1.0f;
};

// Shows its object (a reflection probe) while the level in force has `reflection` on.
class ReflectionProbeToggle : public engine::Cloneable<ReflectionProbeToggle> {
public:
    engine::Ref<engine::GameObject> reflection;
    const char* typeName() const override { return "ReflectionProbeToggle"; }
    void lateUpdate() override;

private:
    int last_ = -1;
};

// Gives the planar reflection on its object the texture factor of the level's `mirrorQuality`
// (on a software renderer at most `kSoftwareMirrorQuality`).
class MirrorQualityApplier : public engine::Cloneable<MirrorQualityApplier> {
public:
    static constexpr float kSoftwareMirrorQuality = 0.25f;
    const char* typeName() const override { return "MirrorQualityApplier"; }
    void lateUpdate() override;

private:
    float last_ = -1.0f;
};
