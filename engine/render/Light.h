#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

class Texture;

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

// A real-time light. The world shader takes the sun (RenderSettings::sun, else the brightest
// directional light) and the nearest point and spot lights (QualitySettings::pixelLightCount).
class Light : public Cloneable<Light> {
public:
    const char* typeName() const override { return "Light"; }
    LightType type() const { return type_; }
    void setType(LightType t) { type_ = t; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float i) { intensity_ = i; }
    float range() const { return range_; }
    void setRange(float r) { range_ = r; }
    float spotAngle() const { return spotAngle_; }
    void setSpotAngle(float a) { spotAngle_ = a; }
    LightShadows shadows() const { return shadows_; }
    void setShadows(LightShadows s) { shadows_ = s; }
    float shadowStrength() const { return shadowStrength_; }
    void setShadowStrength(float s) { shadowStrength_ = s; }
    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int m) { cullingMask_ = m; }
    // A lens-flare asset shown at the light (kept for the sun and lamps; drawn by their own code).
    const std::shared_ptr<Texture>& flare() const { return flare_; }
    void setFlare(std::shared_ptr<Texture> f) { flare_ = std::move(f); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    LightType type_ = LightType::Point;
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 1.0f;
    int cullingMask_ = -1;
    std::shared_ptr<Texture> flare_;
};

}  // namespace engine
