/*
 * Registers two GroundSurface assets by path, each with a function that builds it: the default
 * paved surface and the dirt one, which also carries a dust particle template. The static
 * registration object at the end hands registerSurfaces to the content registration, so nothing
 * here has to be called by name.
 */
#include "content/vehicles/GroundSurfaces.h"

#include "content/ContentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "vehicles/parts/GroundSurface.h"

using namespace engine;

namespace GroundSurfaces {

void registerSurfaces() {
    // Paved road: full grip, a faint hum through the tyres, no dust.
    Resources::registerAsset<GroundSurface>(GroundSurface::defaultPath, [] {
        auto s = std::make_shared<GroundSurface>("DefaultGround");
        s->friction = 1.0f;
        s->vibrationScale = 1.0f;
        // A straight line from 0 at 0 to 60 at 600, so 300 gives 30. The dirt curve gives 450 at
        // the same point.
        s->vibratioPerRPM = AnimationCurve::linear(0.0f, 0.0f, 600.0f, 60.0f);
        return s;
    });
    // Dirt track: less grip, more shaking, dust behind every wheel.
    Resources::registerAsset<GroundSurface>(dirt, [] {
        auto s = std::make_shared<GroundSurface>("Dirt");
        s->friction = 0.75f;
        s->vibrationScale = 2.0f;
        s->vibratioPerRPM = AnimationCurve::linear(0.0f, 0.0f, 600.0f, 900.0f);
        s->particleRateFactor = 0.2f;
        s->maxParticleRate = 40.0f;
        GameObject* dust = GameObject::createTemplate("Dust");
        auto* p = dust->addComponent<ParticleSystem>();
        p->main.startLifetime = 1.6f;
        p->main.startSpeed = 1.5f;
        p->main.startSize = 0.8f;
        p->main.startColor = Color(0.55f, 0.47f, 0.36f, 0.5f);
        // Negative gravity lets the dust drift slowly upwards instead of falling.
        p->main.gravityModifier = -0.05f;
        p->main.maxParticles = 200;
        // The template emits nothing by itself; its rate settings are on the surface, above.
        p->emission.enabled = false;
        p->shape.angle = 35.0f;
        p->shape.radius = 0.3f;
        s->effect = p;
        return s;
    });
}

}  // namespace GroundSurfaces

namespace {
const ContentRegistration registration([] { GroundSurfaces::registerSurfaces(); });
}  // namespace
