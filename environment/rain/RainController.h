#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

// The rain: one intensity (`factor`, written by the weather) that the world's wetness and puddles
// ease towards, and the rain particles and sound, kept around and ahead of the camera. Publishes
// the global shader values "weat" and "puddle".
class RainController : public engine::Cloneable<RainController>, public engine::SingleInstance<RainController> {
public:
    float factor = 1.0f;
    // The emitter floats this far above the camera.
    float height = 10.0f;
    // Seconds for wetness and puddles to follow a full change of `factor`.
    float weatDelay = 10.0f;
    float puddleDelay = 10.0f;
    engine::Ref<engine::ParticleSystem> particles;
    engine::Ref<engine::AudioSource> sound;

    const char* typeName() const override { return "RainController"; }

    float getWetness() const { return wetness_; }
    float getPuddle() const { return puddle_; }
    // One frame of easing (dt in seconds of game time); the update calls it.
    void ease(float dt);
    // Wetness and puddles at the rain's level at once (a jump in time).
    void settle();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    float wetness_ = 0.0f;
    float puddle_ = 0.0f;
    engine::Vector3 lastCamera_;
    bool haveLast_ = false;
    float baseRate_ = 0.0f;
};
