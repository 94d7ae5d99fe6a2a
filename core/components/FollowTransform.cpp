/*
 * Copies the target's pose each update; a null target changes nothing.
 */
#include "core/components/FollowTransform.h"

#include "engine/core/Transform.h"

void FollowTransform::update() {
    if (engine::Transform* t = target.get()) transform()->setPositionAndRotation(t->position(), t->rotation());
}
