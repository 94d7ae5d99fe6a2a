#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "vehicles/parts/InteractableBase.h"

namespace engine {
class Animator;
}
class ObjectStateStore;

// A door with an animator of three states ("Start", "Open", "Close"). It toggles on the "door"
// action, and follows a bool of its object state store when `state` names one. Not saved.
class AnimatedDoor : public engine::Cloneable<AnimatedDoor, InteractableBase> {
public:
    // Name of a bool in the nearest object state store; empty: the door moves only by its action.
    std::string state;
    engine::Ref<engine::Animator> animator;
    bool isOpen = false;

    const char* typeName() const override { return "AnimatedDoor"; }
    // Its own start: the door is not registered with the profile manager.
    void start() override;
    void update() override;
    void onInteract(std::string_view action, int value) override;
    // Plays the other animation, reversing a running one from where it stands.
    void toggleDoor();

private:
    engine::Ref<ObjectStateStore> store_;
};
