#pragma once
#include <string_view>

#include "core/persistence/SavedBehaviour.h"

namespace engine {
class GameObject;
}

// Something the player acts on through an on-screen action button: a door, a box to carry, a vehicle.
// An action emitter reaches every interactable among its parents that answers its action layer.
class InteractableBase : public SavedBehaviour {
public:
    // The action layer this object answers.
    int layer = 0;

    virtual void onInteract(std::string_view /*action*/, int /*value*/) {}

    // Calls onInteract on every interactable on `from` and its parents whose layer is `layer`, nearest
    // first; returns how many were called. The action emitters of the interface use it.
    static int emitAction(engine::GameObject* from, int layer, std::string_view action, int value);
};
