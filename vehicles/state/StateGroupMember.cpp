/*
 * Enlists the object with matching togglers on waking and withdraws it on destruction through the
 * references kept in joined_.
 */
#include "vehicles/state/StateGroupMember.h"

#include "engine/core/GameObject.h"
#include "vehicles/state/StateObjectToggler.h"

void StateGroupMember::awake() {
    // Starts at the object's own transform, so a toggler beside this component counts too.
    for (engine::Transform* t = transform(); t; t = t->parent())
        for (auto* toggler : t->gameObject()->getComponents<StateObjectToggler>())
            if (toggler->state == state) {
                toggler->addMember(gameObject());
                joined_.emplace_back(toggler);
            }
}

void StateGroupMember::onDestroy() {
    for (auto& ref : joined_)
        if (StateObjectToggler* t = ref.get()) t->removeMember(gameObject());
    joined_.clear();
}
