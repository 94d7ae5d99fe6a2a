/*
 * Snaps the object to the ground after it has moved, remembering where it ended up.
 */
#include "core/components/GroundFollower.h"

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

void GroundFollower::update() {
    engine::Vector3 p = transform()->position();
    if (p == remembered_) return;
    engine::RaycastHit hit;
    if (engine::PhysicsWorld::get().raycast(p + engine::Vector3(0, 1, 0), engine::Vector3(0, -1, 0), hit, 10.0f,
                                            engine::LayerMask::getMask({"Default"}),
                                            engine::QueryTriggerInteraction::Ignore)) {
        p = hit.point + engine::Vector3(0, groundOffset, 0);
        transform()->setPosition(p);
    }
    // Read back after the snap, so the follower's own move does not count as movement next frame.
    // After a miss it stops further rays until the object moves.
    remembered_ = transform()->position();
}
