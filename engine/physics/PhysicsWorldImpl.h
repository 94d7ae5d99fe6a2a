#pragma once
// The Bullet objects behind PhysicsWorld; only physics sources include this.
#include <vector>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelBase.h"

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

    // ---- buffers kept from step to step, so a steady step allocates nothing ----

    // Contacts: the pairs touching this step and the messages they make.
    enum class ContactPhase { Enter, Stay, Exit };
    struct PairNow {
        std::pair<uint64_t, uint64_t> key;
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        std::vector<ContactPoint> contacts;  // as seen from a
        Vector3 impulseOnA;
    };
    struct ContactEvent {
        ContactPhase phase;
        bool trigger;
        Ref<Collider> a, b;
        const std::vector<ContactPoint>* contacts;  // as seen from a; null for none
        Vector3 impulseOnA;
    };
    // What one delivery to one side needs; pooled, so a message that leads to another delivery (a
    // listener destroying a collider) gets buffers of its own.
    struct SendBuffers {
        std::vector<Ref<Behaviour>> listeners;
        Collision collision;
    };
    SendBuffers takeSendBuffers();
    void giveBack(SendBuffers&& b);
    std::vector<PairNow> pairsNow;
    std::vector<ContactEvent> events;
    std::vector<SendBuffers> sendPool;
    // Nodes of pairs that ended, reused for pairs that begin: a contact coming and going (a body
    // brushing another) allocates nothing.
    using PairMap = decltype(PhysicsWorld::pairs_);
    using PairState = PhysicsWorld::PairState;
    std::vector<PairMap::node_type> spareNodes;
    PairMap::iterator beginPair(PairMap& pairs, PairMap::iterator hint, std::pair<uint64_t, uint64_t> key);
    PairMap::iterator endPair(PairMap& pairs, PairMap::iterator it);
    static constexpr size_t kReservedPairs = 64;   // pairs touching at once before a buffer grows
    static constexpr size_t kReservedPoints = 16;  // contact points of one pair (a few manifolds)

    // Wheels: one body's contacts, sprung-mass split and the tyre solve's per-wheel constants.
    struct WheelSolve {
        btVector3 r, forward, side;  // contact lever from the centre of mass, tyre directions
        // What a sub-step needs of the lever: the contact's speed along forward / side is
        // v . dir + w . (r x dir), and a unit impulse along dir turns the body by invI (r x dir).
        btVector3 rForward, rSide, turnForward, turnSide;
        float sumForward = 0.0f, sumSide = 0.0f;  // the tyre's impulses over the step
        TyreModel::Result last;                   // the last sub-step's slips, for the ground hit
        TyreModel::Input tyre;       // with load and effective masses
        bool enabled = false;
        bool movingGround = false;   // the ground is a body whose velocity counts
        bool pushGround = false;     // ... and takes the opposite impulse
    };
    std::vector<WheelBase::Contact> wheelContacts;
    std::vector<Vector3> wheelLocal;
    std::vector<float> wheelSprung;
    std::vector<WheelSolve> wheelSolve;
};

}  // namespace engine
