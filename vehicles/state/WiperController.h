#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ObjectStateStore;

// Turns the wiper mode "WindshieldSet" (0 off, 1 slow, 2 fast) into the keys the wiper arms run on
// ("Windshield", "WindshieldSpeed", "WindshieldDelayEnd"), written only when the mode changes.
class WiperController : public engine::Cloneable<WiperController> {
public:
    float speed = 0.75f;
    float delay = 2.0f;
    float fastSpeed = 1.0f;
    float fastDelay = 1.0f;

    WiperController() = default;
    WiperController(const WiperController& other)
        : Cloneable<WiperController>(other), speed(other.speed), delay(other.delay), fastSpeed(other.fastSpeed),
          fastDelay(other.fastDelay) {}
    const char* typeName() const override { return "WiperController"; }

    void start() override;
    void update() override;

private:
    engine::Ref<ObjectStateStore> store_;
    int lastMode_ = -1;
};
