/*
 * Keeps the quality values in one file-local struct with working defaults, so they can be read
 * before anything is set. Numbers are brought into range when they are set, and the getters hand
 * them out as they are. There is no lock around the struct, so setting and reading need to happen
 * on one thread.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
struct State {
    float lodBias = 1.0f;
    ShadowQuality shadows = ShadowQuality::All;
    ShadowResolution resolution = ShadowResolution::Medium;
    int cascades = 1;
    float shadowDistance = 50.0f;
    int antiAliasing = 0;
    int vSync = 1;
    int pixelLights = 4;
    float renderScale = 1.0f;
    bool software = false;
    bool cheapShading = false;
} gQ;
}  // namespace

float QualitySettings::lodBias() { return gQ.lodBias; }
// Kept above zero, since it is a factor on screen heights.
void QualitySettings::setLodBias(float b) { gQ.lodBias = std::max(b, 0.0001f); }
ShadowQuality QualitySettings::shadows() { return gQ.shadows; }
void QualitySettings::setShadows(ShadowQuality q) { gQ.shadows = q; }
ShadowResolution QualitySettings::shadowResolution() { return gQ.resolution; }
void QualitySettings::setShadowResolution(ShadowResolution r) { gQ.resolution = r; }
int QualitySettings::shadowCascades() { return gQ.cascades; }
// Out-of-range counts are pulled in rather than refused: 0 becomes 1 and 8 becomes 4.
void QualitySettings::setShadowCascades(int n) { gQ.cascades = std::clamp(n, 1, 4); }
float QualitySettings::shadowDistance() { return gQ.shadowDistance; }
void QualitySettings::setShadowDistance(float d) { gQ.shadowDistance = std::max(d, 0.0f); }
int QualitySettings::antiAliasing() { return gQ.antiAliasing; }
void QualitySettings::setAntiAliasing(int s) { gQ.antiAliasing = std::max(s, 0); }
int QualitySettings::vSyncCount() { return gQ.vSync; }
void QualitySettings::setVSyncCount(int n) { gQ.vSync = std::max(n, 0); }
int QualitySettings::pixelLightCount() { return gQ.pixelLights; }
// The upper end matches the four slots of CameraState::lights, which RenderSystem::cameraState
// fills up to this count without a check of its own.
void QualitySettings::setPixelLightCount(int n) { gQ.pixelLights = std::clamp(n, 0, 4); }
float QualitySettings::renderScale() { return gQ.renderScale; }
void QualitySettings::setRenderScale(float s) {
    // NaN (a broken settings value) counts as full size.
    gQ.renderScale = s == s ? std::clamp(s, 0.25f, 1.0f) : 1.0f;
}
bool QualitySettings::cheapShading() { return gQ.cheapShading; }
void QualitySettings::setCheapShading(bool c) { gQ.cheapShading = c; }
bool QualitySettings::softwareRenderer() { return gQ.software; }
void QualitySettings::setSoftwareRenderer(bool s) { gQ.software = s; }
// Looks for a known name anywhere in the string, with case counting, so a driver that adds details
// after "llvmpipe" still matches. Null counts as no match.
bool QualitySettings::isSoftwareRendererName(const char* r) {
    if (!r) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(r, name)) return true;
    return false;
}

}  // namespace engine
