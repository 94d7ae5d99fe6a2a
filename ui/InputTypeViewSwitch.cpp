/*
 * Finds the named group on enabling and at every update, then switches each view by comparing its
 * position with the group's type.
 */
#include "ui/InputTypeViewSwitch.h"

#include "core/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void InputTypeViewSwitch::refresh() {
    InputManager* m = InputManager::instance;
    if (!m) return;
    InputGroup* group = m->findInputGroup(groupName);
    if (!group) {
        // This runs every frame, so an unknown name is logged once and stays quiet until a
        // different unknown name turns up.
        if (reported_ != groupName) engine::Log::warning("View switch ", gameObject()->name(), ": no input group ", groupName);
        reported_ = groupName;
        return;
    }
    int type = group->type();
    for (size_t i = 0; i < view.size(); ++i)
        if (engine::GameObject* v = view[i].get(); v && v->activeSelf() != (int(i) == type)) v->setActive(int(i) == type);
}
