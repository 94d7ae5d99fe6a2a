#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
class WheelCollider;
}  // namespace engine

// Water thrown up at a wheel's ground contact on wet roads: the emitter on its object follows the
// contact point and emits with the wheel's speed and the road's wetness.
class WheelSpray : public engine::Cloneable<WheelSpray> {
public:
    // The engine wheel collider of the wheel; when unset, the collider the suspended wheel among the
    // parents makes when it starts (a template cannot point at it beforehand).
    engine::Ref<engine::WheelCollider> wheel;

    const char* typeName() const override { return "WheelSpray"; }
    void start() override;
    void update() override;
    float baseRate() const { return baseRate_; }

private:
    engine::Ref<engine::ParticleSystem> particles_;
    float baseRate_ = 0.0f;
};
