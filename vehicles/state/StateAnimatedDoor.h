#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "vehicles/state/StateFlagSwitch.h"

namespace engine {
class Animator;
struct AnimatorStateInfo;
}  // namespace engine

// A part animated by "Open" and "Close" states (doors, flaps, wiper arms). Without `repeat` it
// follows its flag, reversing a running animation from the mirrored point unless `wait` lets it
// finish first. With `repeat` and the flag on it cycles open and close, pausing the store's
// state + "DelayStart" lengths after opening and state + "DelayEnd" after closing, at the speed
// state + "Speed"; with the flag off it finishes by closing.
class StateAnimatedDoor : public engine::Cloneable<StateAnimatedDoor, StateFlagSwitch> {
public:
    engine::Ref<engine::Animator> animator;
    bool repeat = false;
    bool wait = false;
    // Names of the application's sounds ("Sounds/" + name), played at the part.
    std::string openSound;
    std::string closeSound;

    bool flagOn = false;
    float delayStart = 0.0f;
    float delayEnd = 0.0f;
    float animSpeed = 0.0f;

    StateAnimatedDoor() = default;
    StateAnimatedDoor(const StateAnimatedDoor& other)
        : Cloneable<StateAnimatedDoor, StateFlagSwitch>(other), animator(other.animator), repeat(other.repeat),
          wait(other.wait), openSound(other.openSound), closeSound(other.closeSound) {}
    const char* typeName() const override { return "StateAnimatedDoor"; }

    void start() override;
    void update() override;

private:
    void switchAnimation(const engine::AnimatorStateInfo& info, float t);
    void playSound(const std::string& name);
    std::string delayStartKey_, delayEndKey_, speedKey_;
};
