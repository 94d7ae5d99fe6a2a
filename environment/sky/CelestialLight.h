#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {
class Light;
class Texture;
}  // namespace engine

// The sun or the moon: a directional light turned about `axis`, coloured and dimmed over the day by
// its gradients (read at 0 at noon, 0.5 at midnight) and by the weather's factors. Every fourth frame
// it publishes its direction and the combined colour as global shader values for the sky, clouds
// and world shaders.
class CelestialLight : public engine::Cloneable<CelestialLight> {
public:
    static inline CelestialLight* sun = nullptr;
    static inline CelestialLight* moon = nullptr;

    bool isMoon = false;
    engine::Gradient colors;
    // Only the alpha of these two is used.
    engine::Gradient intensities;
    engine::Gradient shadows;
    // World-space rotation axis.
    engine::Vector3 axis{0, 0, 1};
    // Set by the weather.
    float factor = 1.0f;
    float shadowFactor = 1.0f;
    bool lensFlare = true;
    // Cleared while the workshop stage is shown.
    bool active = true;

    const char* typeName() const override { return "CelestialLight"; }

    // Minus the sun's forward, w = 1; straight down when there is no sun.
    static engine::Vector4 sunDirection();
    // White without a sun; else the enabled lights' colour x intensity, summed.
    static engine::Color combinedLightColor();
    // 0 without a sun; else the enabled lights' intensity x grey level, summed (dark below ~0.25).
    static float getSunLevel();
    // Position in the day gradients for a clock day fraction: 0 at noon, 0.5 at midnight.
    static float gradientTime(double dayFraction);
    // The sky's colour at the horizon for a sun height (the y of the sun direction): the fog colour.
    static engine::Color horizonColor(float sunHeight);

    // Turns, colours and dims the light for a clock day fraction and publishes the shader values.
    void step(double dayFraction);
    engine::Light* light() const;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void capture();
    engine::Quaternion startRotation_;
    engine::Ref<engine::Light> light_;
    float baseIntensity_ = 1.0f;
    std::shared_ptr<engine::Texture> startFlare_;
    bool captured_ = false;
    int phase_ = 0;
};
