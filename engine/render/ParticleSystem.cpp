/*
 * Simulates particles on the CPU and turns them into camera-facing quads. simulate() ages and
 * moves the living particles, removes the expired ones and then emits new ones while playing. The
 * renderer reads that list when it collects, and rebuilds one mesh for the view it is given.
 * Positions are in world space throughout, so moving the emitter does not drag its particles
 * along.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

void ParticleSystem::awake() {
    if (!getComponent<ParticleSystemRenderer>() && gameObject()) {
        auto* r = gameObject()->addComponent<ParticleSystemRenderer>();
        r->setSharedMaterial(ParticleSystemRenderer::defaultMaterial());
    }
    if (main.playOnAwake) play();
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

float ParticleSystem::rand01() {
    // Seeding waits for the first draw, so a randomSeed set after construction still counts;
    // changing it later has no effect.
    if (!seeded_) {
        rng_.seed(randomSeed);
        seeded_ = true;
    }
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void ParticleSystem::play() {
    // Calling play() while already playing, paused or not, keeps the clock and the emission
    // remainder. After a stop both start from zero.
    if (!playing_) {
        time_ = 0.0f;
        emitAccumulator_ = 0.0f;
    }
    playing_ = true;
    stopped_ = false;
    paused_ = false;
}

void ParticleSystem::stop(bool clearParticles) {
    // Without clearing, just emission ends: simulate() keeps moving the remaining particles until
    // they expire.
    playing_ = false;
    if (clearParticles) {
        particles_.clear();
        stopped_ = true;
    }
}

void ParticleSystem::spawn() {
    if (int(particles_.size()) >= main.maxParticles) return;
    Particle p;
    const Transform* t = transform();
    Vector3 origin = t ? t->position() : Vector3();
    Quaternion rot = t ? t->rotation() : Quaternion::identity();
    Vector3 dir = Vector3::forward();
    Vector3 offset;
    if (shape.enabled) {
        // The square root spreads points evenly over the disc; a plain random radius would crowd
        // the centre.
        float a = rand01() * 2.0f * Mathf::PI, r = std::sqrt(rand01());
        // The same r sets both lean and offset, so particles at the rim lean most. With a 45
        // degree angle and r = 1, cone is 1 and the direction is 45 degrees off forward; at r = 0
        // it is straight ahead.
        float cone = std::tan(shape.angle * Mathf::Deg2Rad) * r;
        dir = Vector3(std::cos(a) * cone, std::sin(a) * cone, 1.0f).normalized();
        offset = Vector3(std::cos(a) * r * shape.radius, std::sin(a) * r * shape.radius, 0.0f);
    }
    p.position = origin + rot * offset;
    p.velocity = rot * dir * main.startSpeed;
    p.startLifetime = p.remainingLifetime = main.startLifetime;
    p.size = main.startSize;
    p.color = main.startColor;
    particles_.push_back(p);
}

void ParticleSystem::emit(int n) {
    for (int i = 0; i < n; ++i) spawn();
}

void ParticleSystem::simulate(float dt) {
    if (paused_) return;
    dt *= main.simulationSpeed;
    if (dt <= 0.0f) return;
    Vector3 g(0.0f, -9.81f * main.gravityModifier, 0.0f);
    for (auto& p : particles_) {
        // Velocity is updated before position, so this step's gravity already affects the move.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.remainingLifetime -= dt;
    }
    // Expired particles go before emission, which frees their places under maxParticles for this
    // step.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
    if (!playing_) return;
    time_ += dt;
    if (emission.enabled) {
        // The fraction left over carries to the next step, so the rate does not depend on frame
        // length: 10 per second over 0.25 s gives 2.5, spawning 2 and keeping 0.5; the next such
        // step reaches 3.0 and spawns 3.
        emitAccumulator_ += std::max(emission.rateOverTime * emission.rateOverTimeMultiplier, 0.0f) * dt;
        while (emitAccumulator_ >= 1.0f) {
            // Subtracted even when spawn() refuses at the particle limit, so no backlog builds up
            // to burst out later.
            emitAccumulator_ -= 1.0f;
            spawn();
        }
    }
    if (!main.loop && time_ >= main.duration) playing_ = false;
}

void ParticleSystem::shiftOrigin(Vector3 offset) {
    for (auto& p : particles_) p.position += offset;
}

void ParticleSystem::shiftAll(Vector3 offset) {
    for (ParticleSystem* ps : findObjectsOfType<ParticleSystem>(true)) ps->shiftOrigin(offset);
}

std::shared_ptr<Material> ParticleSystemRenderer::defaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto tex = Texture2D::create(32, 32, TextureFormat::RGBA32, true);
        tex->setName("Default-Particle");
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
                // Alpha falls from the centre to zero at the inscribed circle, and squaring
                // softens it. Pixel (0, 0) lies about 1.37 from the centre, so the clamp makes it
                // 0.
                float a = Mathf::clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                tex->setPixel(x, y, {1, 1, 1, a * a});
            }
        tex->apply();
        auto mat = Material::create("Mobile/Particles/Alpha Blended");
        mat->setName("Default-Particle");
        mat->setMainTexture(tex);
        return mat;
    }();
    return m;
}

Bounds ParticleSystemRenderer::bounds() const {
    auto* ps = getComponent<ParticleSystem>();
    Vector3 c = transform() ? transform()->position() : Vector3();
    // The box starts at the emitter's position, which stays inside it however far the particles
    // drift.
    Bounds b(c, Vector3());
    if (!ps) return b;
    float s = 0.0f;
    for (auto& p : ps->particles()) {
        b.encapsulate(p.position);
        s = std::max(s, p.size);
    }
    b.expand(s);
    return b;
}

void ParticleSystemRenderer::collect(const RenderContext& ctx, std::vector<RenderItem>& out) {
    auto* ps = getComponent<ParticleSystem>();
    if (!ps || ps->particleCount() == 0) return;
    if (!mesh_) {
        mesh_ = Mesh::create("Particles");
        mesh_->markDynamic();
    }
    // The inverse view turns the camera's x and y axes into world directions, along which the
    // quads are laid out.
    Matrix4x4 inv = ctx.view.inverse();
    Vector3 right = inv.multiplyVector({1, 0, 0}).normalized(), up = inv.multiplyVector({0, 1, 0}).normalized();
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    const auto& parts = ps->particles();
    v.reserve(parts.size() * 4);
    for (auto& p : parts) {
        uint32_t b = uint32_t(v.size());
        float h = p.size * 0.5f;
        v.insert(v.end(), {p.position - right * h - up * h, p.position - right * h + up * h, p.position + right * h + up * h,
                           p.position + right * h - up * h});
        c.insert(c.end(), {p.color, p.color, p.color, p.color});
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        // Two triangles share the diagonal from lower left to upper right, clockwise as the camera
        // sees them. The second particle starts at b = 4 and adds 4, 5, 6 and 4, 6, 7.
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh_->setTriangleData(std::move(v), std::move(c), std::move(uv), std::move(idx));
    // The corners are already in world space, so the model matrix is the identity.
    addItemsForMesh(mesh_.get(), Matrix4x4::identity(), ctx, out);
}

}  // namespace engine
