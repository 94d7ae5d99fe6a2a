/*
 * Creates the pivot under the object's parent, poses it in world space, and only then reparents
 * the object.
 */
#include "core/components/PivotWrapper.h"

#include "engine/core/GameObject.h"

void PivotWrapper::awake() {
    engine::Transform* t = transform();
    engine::GameObject* pivot = engine::GameObject::create(gameObject()->name() + " Pivot", t->parent());
    pivot->transform()->setPositionAndRotation(t->position(), t->rotation());
    t->setParent(pivot->transform(), true);
}
