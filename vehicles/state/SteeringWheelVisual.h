#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}
class ObjectStateStore;

// Turns the steering wheel with the store's "Steer": full steering is one and a quarter turns,
// about `axis`'s forward line when set, else about the wheel's own forward axis.
class SteeringWheelVisual : public engine::Cloneable<SteeringWheelVisual> {
public:
    engine::Ref<engine::GameObject> axis;
    float steer = 0.0f;

    static constexpr float kDegreesPerSteer = -450.0f;

    SteeringWheelVisual() = default;
    SteeringWheelVisual(const SteeringWheelVisual& other) : Cloneable<SteeringWheelVisual>(other), axis(other.axis) {}
    const char* typeName() const override { return "SteeringWheelVisual"; }

    void start() override;
    void update() override;

private:
    engine::Ref<ObjectStateStore> store_;
    engine::Vector3 restPosition_;
    engine::Quaternion restRotation_;
};
