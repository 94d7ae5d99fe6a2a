/*
 * Re-decides on each fixed step whether the active player's position lies over the box, and lets
 * pollers take that result, once per stay if they latch it.
 */
#include "environment/player/PlayerZoneTrigger.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "environment/player/Player.h"

void PlayerZoneTrigger::start() {
    if (!box) box = gameObject()->getComponentInChildren<engine::BoxCollider>(true);
}

void PlayerZoneTrigger::fixedUpdate() {
    player = engine::Ref<Player>();
    Player* p = Player::instance;
    engine::BoxCollider* b = box.get();
    if (!p || !b || !p->isActive()) {
        fired = false;
        return;
    }
    // In the box's own space a turned zone still needs only plain half-extent comparisons.
    engine::Vector3 local = b->transform()->inverseTransformPoint(p->transform()->position());
    engine::Vector3 c = b->center();
    engine::Vector3 half = b->size() * 0.5f;
    bool inside = std::fabs(local.x - c.x) <= half.x && std::fabs(local.z - c.z) <= half.z;
    if (inside && (!shouldStopped || p->isStopped())) player = p;
    // With `shouldStopped`, walking inside the box also clears the latch, so the next stop reports
    // again.
    if (!player) fired = false;
}

bool PlayerZoneTrigger::checkTriggered(bool latch) {
    if (!player || fired) return false;
    fired = latch;
    return true;
}
