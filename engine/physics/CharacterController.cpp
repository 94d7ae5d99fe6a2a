/*
 * Moves a capsule by sweeping it through the physics world and writes the end position to the
 * transform. move() splits the motion into an upward, a horizontal and a downward sweep, each done
 * by slide(), which stops at or slides along what it hits and adds collision flags. The grounded
 * state left by one call decides whether the next may climb a step.
 */
#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void CharacterController::setRadius(float r) {
    radius_ = std::max(1e-3f, std::fabs(r));
    geometryChanged();
}
void CharacterController::setHeight(float h) {
    height_ = std::fabs(h);
    geometryChanged();
}
void CharacterController::setCenter(Vector3 c) {
    center_ = c;
    geometryChanged();
}

// The object's scale is ignored. Bullet wants the distance between cap centres, so both radii come
// off the height, giving a sphere when nothing remains.
std::unique_ptr<btCollisionShape> CharacterController::makeShape(Vector3 /*scale*/) const {
    return std::make_unique<btCapsuleShape>(radius_, std::max(0.0f, height_ - 2.0f * radius_));
}

Vector3 CharacterController::slide(Vector3 from, Vector3 delta, int iterations, bool vertical, uint32_t& flags) {
    PhysicsWorld* w = PhysicsWorld::find();
    // With no physics world the motion is applied unobstructed.
    if (!w) return from + delta;
    // The swept capsule is thinner than the real one by skinWidth, which leaves a gap to surfaces.
    btCapsuleShape shape(std::max(1e-3f, radius_ - skinWidth), std::max(0.0f, height_ - 2.0f * radius_));
    int32_t mask = w->collisionMaskOf(gameObject()->layer());
    // Slopes are judged by the normal's y: at 45 degrees the limit is about 0.707, so a flatter
    // surface counts as ground.
    float cosLimit = std::cos(slopeLimit * Mathf::Deg2Rad);
    Vector3 pos = from;
    Vector3 remaining = delta;
    for (int i = 0; i < iterations && remaining.sqrMagnitude() > 1e-10f; ++i) {
        float len = remaining.magnitude();
        Vector3 dir = remaining / len;
        std::vector<RaycastHit> hits;
        // The cast reaches skinWidth past the move so that a surface just beyond its end still
        // keeps the gap.
        w->castShape(shape, pos + center_, Quaternion::identity(), dir, len + skinWidth, mask,
                     QueryTriggerInteraction::Ignore, hits, true, nullptr, this);
        const RaycastHit* hit = nullptr;
        for (auto& h : hits)
            if (h.distance > 0.0f || Vector3::dot(h.normal, dir) < 0.0f) {
                // Started touching: only what we move into stops us.
                if (h.distance == 0.0f) continue;
                hit = &h;
                break;
            }
        if (!hit) {
            pos += remaining;
            break;
        }
        // Stops short by the skin: a hit at 0.5 with skin 0.02 allows 0.48. A hit closer than the
        // skin allows 0, never a backward move.
        float travel = std::max(0.0f, hit->distance - skinWidth);
        pos += dir * std::min(travel, len);
        if (hit->normal.y >= cosLimit) flags |= CollidedBelow;
        else if (hit->normal.y < -0.5f) flags |= CollidedAbove;
        else flags |= CollidedSides;
        Vector3 left = remaining - dir * std::min(travel, len);
        // Vertical sweeps stop at the first hit; sliding here would turn a fall or a step into
        // sideways motion.
        if (vertical) break;
        // Only the part of the unused motion along the surface carries into the next pass.
        remaining = Vector3::projectOnPlane(left, hit->normal);
    }
    return pos;
}

uint32_t CharacterController::move(Vector3 motion) {
    flags_ = CollidedNone;
    Transform* t = transform();
    if (!t || !motion.isFinite()) return flags_;
    if (motion.magnitude() < minMoveDistance) return flags_;
    if (PhysicsWorld* w = PhysicsWorld::find()) w->syncTransforms();
    Vector3 start = t->position();
    Vector3 horizontal{motion.x, 0.0f, motion.z};
    float down = motion.y < 0.0f ? -motion.y : 0.0f;
    float up = motion.y > 0.0f ? motion.y : 0.0f;
    uint32_t flags = CollidedNone;
    // Step up, across, and back down by as much as was climbed.
    float climb = horizontal.sqrMagnitude() > 0.0f && grounded_ ? stepOffset : 0.0f;
    Vector3 p = slide(start, Vector3(0, up + climb, 0), 1, true, flags);
    // Height gained beyond the requested rise. A low ceiling can make it negative, hence the clamp
    // in the downward sweep.
    float climbed = p.y - start.y - up;
    flags &= ~CollidedBelow;
    p = slide(p, horizontal, 4, false, flags);
    uint32_t downFlags = CollidedNone;
    // With down 0.1 and 0.3 climbed this sweeps 0.4, so the step height is given back unless
    // ground is met sooner.
    p = slide(p, Vector3(0, -(down + std::max(0.0f, climbed)), 0), 1, true, downFlags);
    flags |= downFlags & CollidedBelow;
    // Climbed without asking to fall and found no ground on the way down, so a ground flag from
    // the horizontal sweep is dropped.
    if (down == 0.0f && !(downFlags & CollidedBelow) && climbed > 0.0f) flags &= ~CollidedBelow;
    flags_ = flags;
    grounded_ = (flags & CollidedBelow) != 0;
    float dt = Time::deltaTime();
    // Measured from the distance actually covered, so blocked motion does not count.
    velocity_ = dt > 0.0f ? (p - start) / dt : Vector3{};
    t->setPosition(p);
    return flags_;
}

}  // namespace engine
