#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
}

// Moves the body's centre of mass by an offset from where it was at start (the workshop's loads).
class CenterOfMassAdjuster : public engine::Cloneable<CenterOfMassAdjuster> {
public:
    engine::Vector3 centerOfMassOffset;
    bool showCOM = true;
    engine::Vector3 baseCenterOfMass;
    engine::Vector3 appliedOffset;
    engine::Ref<engine::Rigidbody> body;

    const char* typeName() const override { return "CenterOfMassAdjuster"; }
    void start() override;
    void update() override;
};
