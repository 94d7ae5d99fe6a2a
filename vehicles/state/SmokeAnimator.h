#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}
class ObjectStateStore;
class SimpleVehicleController;

// Drives the exhaust animator: float "Blend" from the store's "Smoke", bool "On" while the engine runs.
class SmokeAnimator : public engine::Cloneable<SmokeAnimator> {
public:
    SmokeAnimator() = default;
    SmokeAnimator(const SmokeAnimator& other) : Cloneable<SmokeAnimator>(other) {}
    const char* typeName() const override { return "SmokeAnimator"; }

    void start() override;
    void update() override;

private:
    engine::Ref<SimpleVehicleController> engine_;
    engine::Ref<ObjectStateStore> store_;
    engine::Ref<engine::Animator> animator_;
};
