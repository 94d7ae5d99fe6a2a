#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class ObjectStateStore;

// One entry of a rotator's table: the angle the part takes for a value of its int state.
struct StateRotation {
    int value = 0;
    float angle = 0.0f;
};

// Turns a part (indicator lever, handbrake key) to the angle its table gives for the store's int
// `state`, at `speed` degrees per second about `dir` (local). A value missing from the table holds
// the part where it is.
class StateRotator : public engine::Cloneable<StateRotator> {
public:
    std::string state;
    engine::Vector3 dir = engine::Vector3::forward();
    float speed = 1.0f;
    std::vector<StateRotation> rotations;

    float currentAngle = 0.0f;

    StateRotator() = default;
    StateRotator(const StateRotator& other)
        : Cloneable<StateRotator>(other), state(other.state), dir(other.dir), speed(other.speed), rotations(other.rotations) {}
    const char* typeName() const override { return "StateRotator"; }

    void start() override;
    void update() override;

private:
    engine::Ref<ObjectStateStore> store_;
    std::map<int, float> table_;
    engine::Quaternion rest_;
};
