#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "vehicles/parts/InteractableBase.h"

namespace engine {
class Rigidbody;
}

// A loose object the player picks up with any action: it then follows the game camera as if fixed
// to it, moved by velocity (so it collides on the way, never faster than 5 m/s), until "Click" is
// released. Not saved.
class CarriedObject : public engine::Cloneable<CarriedObject, InteractableBase> {
public:
    static constexpr float maxSpeed = 5.0f;

    const char* typeName() const override { return "CarriedObject"; }
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onInteract(std::string_view action, int value) override;
    bool held() const { return held_; }

private:
    bool held_ = false;
    engine::Ref<engine::Rigidbody> body_;
    // Pose relative to the camera when it was picked up.
    engine::Vector3 localPosition_, localForward_, localUp_;
};
