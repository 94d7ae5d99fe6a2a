#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

// Opens a gate or barrier while a vehicle or the player stands in its trigger area, and closes it
// `wait` seconds after the area last fired.
class TriggeredMover : public engine::Cloneable<TriggeredMover> {
public:
    // The place trigger that opens the mover.
    engine::Ref<engine::GameObject> trigger;
    // Travel per second, in fractions of the full travel.
    float speed = 1.0f;
    // Seconds without a trigger before closing.
    float wait = 4.0f;
    // Active while opening or open, and while closing or closed.
    std::vector<engine::Ref<engine::GameObject>> showActive;
    std::vector<engine::Ref<engine::GameObject>> showDisable;
    // Local offset and Euler angles (degrees) at full travel.
    engine::Vector3 move;
    engine::Vector3 rotate;

    // Whether the tutorial is over: movers stay shut while it runs. Set by the tutorial.

    const char* typeName() const override { return "TriggeredMover"; }
    void start() override;
    void update() override;

    float travel() const { return travel_; }
    std::int32_t direction() const { return direction_; }

private:
    void step();
    bool triggered() const;
    engine::Coroutine settle();

    engine::Vector3 restPosition_;
    engine::Quaternion restRotation_;
    float travel_ = 0.0f;
    float timer_ = 0.0f;
    std::int32_t direction_ = 0;
};
