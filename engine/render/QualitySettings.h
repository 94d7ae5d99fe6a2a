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
    // Share of the screen's width and height (0.25 .. 1) at which the cameras that draw to the screen
    // draw; their picture is then scaled up to the screen, and the UI is drawn over it at full size.
    static float renderScale();
    static void setRenderScale(float scale);
    // The lowest quality level: shaders leave out what costs every pixel and shows little (the sun's
    // specular highlight).
    static bool cheapShading();
    static void setCheapShading(bool cheap);
    // The OpenGL in use draws on the CPU (Mesa's llvmpipe or softpipe), where every pixel is dear.
    static bool softwareRenderer();
    static void setSoftwareRenderer(bool software);
    // Whether a GL_RENDERER string names a software rasteriser.
    static bool isSoftwareRendererName(const char* glRenderer);
};

}  // namespace engine
