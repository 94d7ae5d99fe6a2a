#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CharacterController;
}

// A free-flying test controller: moves its character controller by (x × 5, v, z × 5) per second, with
// x and z the axes "FreeMoveX" and "FreeMoveZ" of the key-mapping layer and v = 5 while the layer's
// "FreeMoveJump" (Space) is held, else −5. The two axes are not bound to any key: they read 0 until
// something feeds or binds them, so on its own the controller sinks or rises with Space.
class FreeMoveController : public engine::Cloneable<FreeMoveController> {
public:
    const char* typeName() const override { return "FreeMoveController"; }

    static constexpr const char* xAxis = "FreeMoveX";
    static constexpr const char* zAxis = "FreeMoveZ";
    static constexpr const char* jumpButton = "FreeMoveJump";

    void start() override;
    void update() override;

private:
    engine::Ref<engine::CharacterController> controller_;
};
