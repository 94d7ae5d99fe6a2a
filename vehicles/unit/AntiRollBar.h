#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}
class SuspendedWheel;

// Pushes the two wheels of an axle toward the same compression, against body roll.
class AntiRollBar : public engine::Cloneable<AntiRollBar> {
public:
    float forceFactor = 0.0f;
    std::vector<engine::Ref<SuspendedWheel>> wheels;
    engine::Ref<engine::Rigidbody> body;

    const char* typeName() const override { return "AntiRollBar"; }
    void start() override;
    void fixedUpdate() override;
};
