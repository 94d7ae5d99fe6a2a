/*
 * Finds the store at start and reads the flag from it on each call.
 */
#include "vehicles/state/StateFlagSwitch.h"

#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"

ObjectStateStore* StateFlagSwitch::findStore(const engine::Component& c) {
    return c.getComponentInParent<ObjectStateStore>(true);
}

// Until this has run, the flag reads as on.
void StateFlagSwitch::start() { store_ = findStore(*this); }

bool StateFlagSwitch::isStateOn() const {
    ObjectStateStore* s = store_.get();
    return !s || s->getBool(state, false);
}
