/*
 * Keeps the scene-wide look in one state object made on first use, which the static getters and
 * setters read and write directly. RenderSystem::cameraState copies fog and ambient values from it
 * for each pass, so a change shows from the next pass on.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {

namespace {
struct State {
    bool fog = false;
    FogMode mode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    float fogDensity = 0.01f;
    Color ambient{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    std::shared_ptr<Material> skybox;
    Ref<Light> sun;
};
State& state() {
    // Never deleted, so the settings can still be reached while other statics are being destroyed
    // at exit.
    static State* s = new State();
    return *s;
}
}  // namespace

bool RenderSettings::fog() { return state().fog; }
void RenderSettings::setFog(bool on) { state().fog = on; }
FogMode RenderSettings::fogMode() { return state().mode; }
void RenderSettings::setFogMode(FogMode m) { state().mode = m; }
Color RenderSettings::fogColor() { return state().fogColor; }
void RenderSettings::setFogColor(Color c) { state().fogColor = c; }
float RenderSettings::fogStartDistance() { return state().fogStart; }
void RenderSettings::setFogStartDistance(float d) { state().fogStart = d; }
float RenderSettings::fogEndDistance() { return state().fogEnd; }
void RenderSettings::setFogEndDistance(float d) { state().fogEnd = d; }
float RenderSettings::fogDensity() { return state().fogDensity; }
void RenderSettings::setFogDensity(float d) { state().fogDensity = d; }
Color RenderSettings::ambientLight() { return state().ambient; }
void RenderSettings::setAmbientLight(Color c) { state().ambient = c; }
float RenderSettings::ambientIntensity() { return state().ambientIntensity; }
void RenderSettings::setAmbientIntensity(float i) { state().ambientIntensity = i; }
// The reference points into the state: setSkybox or reset changes what it shows, so copy the
// pointer to keep a material.
const std::shared_ptr<Material>& RenderSettings::skybox() { return state().skybox; }
void RenderSettings::setSkybox(std::shared_ptr<Material> m) { state().skybox = std::move(m); }
Light* RenderSettings::sun() { return state().sun.get(); }
void RenderSettings::setSun(Light* light) { state().sun = light; }
// Assigning a fresh State also drops the hold on the skybox material.
void RenderSettings::reset() { state() = State(); }

}  // namespace engine
