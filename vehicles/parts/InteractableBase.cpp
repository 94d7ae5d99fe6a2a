/*
 * Passes an action to the interactables on an object and its parents that share its layer; a null
 * origin reaches none and returns 0.
 */
#include "vehicles/parts/InteractableBase.h"

#include "engine/core/GameObject.h"

int InteractableBase::emitAction(engine::GameObject* from, int layer, std::string_view action, int value) {
    if (!from) return 0;
    int called = 0;
    for (auto* target : from->getComponentsInParent<InteractableBase>()) {
        if (target->layer != layer) continue;
        target->onInteract(action, value);
        ++called;
    }
    return called;
}
