#pragma once

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, Medium, High, VeryHigh };

// Screen-wide quality values the quality manager sets.
class QualitySettings {
public:
    // Multiplies every LOD group's screen height: above 1 keeps detail longer.
    static float lodBias();
    static void setLodBias(float bias);
    static ShadowQuality shadows();
    static void setShadows(ShadowQuality q);
    static ShadowResolution shadowResolution();
    static void setShadowResolution(ShadowResolution r);
    static int shadowCascades();
    static void setShadowCascades(int n);
    static float shadowDistance();
    static void setShadowDistance(float d);
    // Samples of the screen's multisampling (0 or 1: none).
    static int antiAliasing();
    static void setAntiAliasing(int samples);
    static int vSyncCount();
    static void setVSyncCount(int n);
    static int pixelLightCount();
    static void setPixelLightCount(int n);
};

}  // namespace engine
