/*
 * Keeps a list of member objects without duplicates and brings their active flag in line with the
 * state flag.
 */
#include "vehicles/state/StateObjectToggler.h"

#include <algorithm>

#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"

StateObjectToggler::StateObjectToggler(const StateObjectToggler& other)
    : Cloneable<StateObjectToggler, StateFlagSwitch>(other), imediate(other.imediate) {}

void StateObjectToggler::addMember(engine::GameObject* o) {
    if (o && std::find(objs.begin(), objs.end(), engine::Ref<engine::GameObject>(o)) == objs.end()) objs.emplace_back(o);
}

// Also drops empty references, so dead entries do not pile up.
void StateObjectToggler::removeMember(engine::GameObject* o) {
    std::erase_if(objs, [o](const engine::Ref<engine::GameObject>& r) { return !r || r.get() == o; });
}

void StateObjectToggler::update() {
    bool on = isStateOn();
    if (!imediate && !GameUtils::everyNthFrame(frameCounter_, 5)) return;
    // Calls setActive only on a mismatch, so members already in the right state are left alone.
    for (auto& ref : objs)
        if (engine::GameObject* o = ref.get(); o && o->activeSelf() != on) o->setActive(on);
}
