/*
 * Compares the view's own active flag with developer mode on each update and switches it only when
 * they differ.
 */
#include "ui/DeveloperOnlyView.h"

#include "core/components/DeveloperMode.h"
#include "engine/core/GameObject.h"

void DeveloperOnlyView::update() {
    engine::GameObject* v = view.get();
    bool on = DeveloperMode::isOn();
    if (v && v->activeSelf() != on) v->setActive(on);
}
