#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {

class Light;
class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide look: fog, ambient light, the skybox material drawn by cameras that clear to the sky,
// and the sun.
class RenderSettings {
public:
    static bool fog();
    static void setFog(bool on);
    static FogMode fogMode();
    static void setFogMode(FogMode m);
    static Color fogColor();
    static void setFogColor(Color c);
    static float fogStartDistance();
    static void setFogStartDistance(float d);
    static float fogEndDistance();
    static void setFogEndDistance(float d);
    static float fogDensity();
    static void setFogDensity(float d);
    static Color ambientLight();
    static void setAmbientLight(Color c);
    static float ambientIntensity();
    static void setAmbientIntensity(float i);
    static const std::shared_ptr<Material>& skybox();
    static void setSkybox(std::shared_ptr<Material> m);
    static Light* sun();
    static void setSun(Light* light);
    // Back to the defaults (fog off, grey ambient, no skybox, no sun).
    static void reset();
};

}  // namespace engine
