#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace engine {
class ParticleSystem;
}

// The ground a wheel rolls on: its grip, the dust or spray it throws and how it shakes the body.
// Surfaces are resources; "Grounds/DefaultGround" serves every collider without a GroundTypeTag.
class GroundSurface : public engine::Object, public std::enable_shared_from_this<GroundSurface> {
public:
    static constexpr const char* defaultPath = "Grounds/DefaultGround";

    GroundSurface() : engine::Object("GroundSurface") {}
    explicit GroundSurface(std::string name) : engine::Object(std::move(name)) {}

    // Particles thrown up at the contact point (an emitter of a template), or none.
    engine::Ref<engine::ParticleSystem> effect;
    // Vibration force against wheel rpm.
    engine::AnimationCurve vibratioPerRPM;
    // Scale of the vibration noise over the ground.
    float vibrationScale = 1.0f;
    // Particles per second per wheel rpm, and their ceiling.
    float particleRateFactor = 1.0f;
    float maxParticleRate = 3.0f;
    // Grip factor of this ground.
    float friction = 1.0f;
};

// Placed on a collider: names the surface of that ground.
class GroundTypeTag : public engine::Cloneable<GroundTypeTag, engine::Component> {
public:
    std::shared_ptr<GroundSurface> type;
    const char* typeName() const override { return "GroundTypeTag"; }
};
