#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    float size = 1.0f;
    Color color = Color::white();
};

// A world-space emitter simulated on the CPU every frame (headless too). Particles leave along the
// emitter's forward within a cone, fall by gravity x gravityModifier and die after their lifetime.
// The floating origin moves them with shiftOrigin / shiftAll.
class ParticleSystem : public Cloneable<ParticleSystem> {
public:
    const char* typeName() const override { return "ParticleSystem"; }

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 5.0f;
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor = Color::white();
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        bool playOnAwake = true;
        float simulationSpeed = 1.0f;
    } main;
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        // Scales rateOverTime (what wheel spray and rain change).
        float rateOverTimeMultiplier = 1.0f;
    } emission;
    struct ShapeModule {
        bool enabled = true;
        float angle = 25.0f;  // cone half angle in degrees
        float radius = 1.0f;  // of the cone's base disc
    } shape;
    uint32_t randomSeed = 1;

    void play();
    void stop(bool clearParticles = false);
    void pause() { paused_ = true; }
    void clear() { particles_.clear(); }
    // True while emitting or while particles remain after a stop.
    bool isPlaying() const { return playing_ || (!particles_.empty() && !stopped_); }
    bool isEmitting() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Emits n particles now, playing or not.
    void emit(int n);
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }
    // Advances the simulation (update() calls it with the frame time).
    void simulate(float dt);
    // Moves every particle by `offset` (the floating origin moved the world).
    void shiftOrigin(Vector3 offset);
    // Every particle system of the loaded scenes, active or not.
    static void shiftAll(Vector3 offset);

protected:
    void awake() override;
    void update() override;

private:
    void spawn();
    float rand01();
    std::vector<Particle> particles_;
    std::mt19937 rng_{1};
    bool seeded_ = false;
    bool playing_ = false;
    bool stopped_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    float emitAccumulator_ = 0.0f;
};

// Draws the particles of the ParticleSystem on its object as camera-facing quads (added with one when
// missing, with "Mobile/Particles/Alpha Blended" and a soft round texture).
class ParticleSystemRenderer : public Cloneable<ParticleSystemRenderer, Renderer> {
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderer(const ParticleSystemRenderer& other) : Cloneable<ParticleSystemRenderer, Renderer>(other) {}
    const char* typeName() const override { return "ParticleSystemRenderer"; }
    Bounds bounds() const override;
    void collect(const RenderContext& ctx, std::vector<RenderItem>& out) override;
    static std::shared_ptr<Material> defaultMaterial();

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
