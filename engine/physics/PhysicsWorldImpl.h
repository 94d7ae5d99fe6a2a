#pragma once
// The Bullet objects behind PhysicsWorld; only physics sources include this.
#include <vector>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Reads of component internals for the world's free helpers.
struct PhysicsAccess {
    static Rigidbody* owner(const Collider* c) { return c->body_; }
    static bool kinematicShape(const Collider* c) { return c->isKinematicShape(); }
    static int layer(const Collider* c) { return c->cachedLayer_; }
    static uint64_t serial(const Collider* c) { return c->serial_; }
    static bool registered(const Collider* c) { return c->world_ != nullptr; }
    static uint32_t childLayers(const Rigidbody* b) { return b->childLayers_; }
    static const std::vector<Collider*>& children(const Rigidbody* b) { return b->children_; }
    static btRigidBody* bullet(const Rigidbody* b) { return b->body_.get(); }
    static const PhysicsWorld* worldOf(const Rigidbody* b) { return b->world_; }
};

struct PhysicsWorld::Impl {
    // Broadphase: drops only pairs that can never meet (two static colliders).
    struct BroadphaseFilter final : btOverlapFilterCallback {
        PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    explicit Impl(PhysicsWorld* owner);
    ~Impl();

    // Whether two objects collide now: layers, triggers, bodies, kinematic pairs.
    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    // The collider behind a hit or contact on `o` (index: compound child index, or -1).
    static Collider* resolve(const btCollisionObject* o, int index);

    PhysicsWorld* owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    BroadphaseFilter filter;
    btEmptyShape emptyShape;  // shape of a body without colliders
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // shapes freed after a rebuild
};

}  // namespace engine
