/*
 * Runs a Bullet world behind the engine's colliders, bodies, joints and wheels. Registration
 * mostly records the object and marks work as pending; the next sync builds shapes, finds owning
 * bodies and groups solid convex colliders into one compound per body, while other shapes get
 * collision objects of their own. A step syncs changed transforms in, rebuilds stale joints,
 * applies requested moves, runs Bullet once, writes poses back and then dispatches contacts.
 * Bullet holds a body at its centre of mass and along its principal axes, so poses are converted
 * through that frame in both directions.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelBase.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace engine {

namespace {

// The position tolerance grows with the distance from the origin, as float precision shrinks
// there: at x = 1000 it is 0.01, within one unit of the origin 0.00001. The rotation test takes
// the absolute dot product because q and -q are the same rotation.
bool samePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
    float scale = std::max({1.0f, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    float eps = 1e-5f * scale;
    return (p - p2).sqrMagnitude() <= eps * eps && std::fabs(Quaternion::dot(q, q2)) >= 1.0f - 1e-7f;
}

// Shapes are built from positive extents, so a mirrored object with scale (-2, 1, 1) gets the same
// shape as one with (2, 1, 1).
Vector3 absScale(const Transform* t) {
    Vector3 s = t->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

btTransform poseOf(const Transform* t) { return toBt(t->position(), t->rotation()); }

// Collision filtering per compound child: the layer matrix between the two colliders.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    // buildColliderShape stores the collider in the shape's user pointer. A shape without one,
    // such as the empty shape of a body with no colliders, has no layer and is let through.
    auto* ca = static_cast<const Collider*>(a->getUserPointer());
    auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!ca || !cb) return true;
    PhysicsWorld* w = PhysicsWorld::find();
    return !w || w->layersCollide(PhysicsAccess::layer(ca), PhysicsAccess::layer(cb));
}

// Friction and bounce of a contact from the two colliders' materials.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
    Collider* a = colliderOfWrapper(w0);
    Collider* b = colliderOfWrapper(w1);
    if (a && b) {
        const PhysicMaterial& ma = a->material();
        const PhysicMaterial& mb = b->material();
        // Replaces the values Bullet derived from the two objects' own friction and restitution,
        // which can't tell the children of a compound apart. Bullet calls this for objects with
        // CF_CUSTOM_MATERIAL_CALLBACK, so the flag has to stay set wherever flags are written.
        cp.m_combinedFriction =
            PhysicMaterial::combine(ma.dynamicFriction, mb.dynamicFriction, ma.frictionCombine, mb.frictionCombine);
        cp.m_combinedRestitution =
            PhysicMaterial::combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
    }
    return true;
}

// Pairs the matrix rejects lose their contacts at once, so nothing stale is solved.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    PhysicsWorld* w = PhysicsWorld::find();
    if (w && !w->impl().pairAllowed(a, b)) {
        // A pair has no algorithm until the default callback has handled it once, so a pair
        // rejected from the start has no contacts to clear.
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// What the filters need to know about a collision object, whether it is a body's compound or a
// single collider's own object.
struct ObjectInfo {
    Rigidbody* body = nullptr;  // owning body (compound or satellite)
    uint32_t layers = 0;
    bool moving = false;
    bool dynamic = false;
    bool trigger = false;
};

// A body's object carries the layer bits of all its compound children, a collider's own object
// just one bit. For the latter `dynamic` stays false even when the owning body is dynamic, since
// Bullet sees that object as kinematic. Masking with 31 keeps the shift within the 32-bit mask.
ObjectInfo infoOf(const btCollisionObject* o) {
    ObjectInfo i;
    if (Rigidbody* b = bodyOfObject(o)) {
        i.body = b;
        i.layers = PhysicsAccess::childLayers(b);
        i.moving = true;
        i.dynamic = !b->isKinematic() && b->detectCollisions();
    } else if (Collider* c = colliderOfObject(o)) {
        i.body = PhysicsAccess::owner(c);
        i.layers = 1u << (PhysicsAccess::layer(c) & 31);
        i.moving = i.body != nullptr || PhysicsAccess::kinematicShape(c);
        i.trigger = c->isTrigger();
    }
    return i;
}

PhysicsWorld* gWorld = nullptr;  // the world whose callbacks Bullet's globals reach

}  // namespace

// ---- Impl ----

bool PhysicsWorld::Impl::BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Drops just the pairs in which nothing can move. Bullet asks this when a pair is created and
    // then keeps the pair, so rules that can change later, such as layers and detectCollisions,
    // are left to nearCallback, which runs on every step.
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    ObjectInfo ia = infoOf(a), ib = infoOf(b);
    return ia.moving || ib.moving;
}

PhysicsWorld::Impl::Impl(PhysicsWorld* o)
    : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    filter.world = o;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&nearCallback);
    // Bullet then skips the bounds of sleeping objects during a step, so code here that moves an
    // object by hand also calls updateSingleAabb.
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = 10;
    // Constraints are solved in the order they come in, not shuffled, so equal input is solved in
    // an equal order.
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    world.getDispatchInfo().m_useContinuous = false;
    // Reserved up front, so that steps which stay within these counts need not grow the buffers.
    pairsNow.resize(kReservedPairs);
    for (auto& p : pairsNow) p.contacts.reserve(kReservedPoints);
    events.reserve(2 * kReservedPairs);
    spareNodes.reserve(kReservedPairs);
}

PhysicsWorld::Impl::~Impl() = default;

// Decides whether two objects may touch at all. Colliders of one body don't meet each other, and a
// solid contact needs at least one dynamic side, so two kinematic bodies pass through each other;
// a trigger needs just one side that moves. A body with detectCollisions off drops out, while its
// triggers go on working.
bool PhysicsWorld::Impl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    ObjectInfo ia = infoOf(a), ib = infoOf(b);
    if (ia.body && ia.body == ib.body) return false;
    if (!ia.moving && !ib.moving) return false;
    bool trigger = ia.trigger || ib.trigger;
    if (!trigger && !ia.dynamic && !ib.dynamic) return false;
    if (ia.body && !ia.body->detectCollisions() && !ia.trigger) return false;
    if (ib.body && !ib.body->detectCollisions() && !ib.trigger) return false;
    // Visits the set bits from the lowest up: m &= m - 1 turns 0b1001 into 0b1000 and then 0. One
    // allowed layer combination admits the whole pair, and childPairAllowed then sorts out the
    // single children. A body without colliders has no bits and is rejected.
    for (uint32_t m = ia.layers; m; m &= m - 1) {
        int layer = __builtin_ctz(m);
        if (owner->layerMatrix_[layer] & ib.layers) return true;
    }
    return false;
}

// Finds the collider behind a hit or contact. `index` is the child's place in the compound, which
// matches children_ because rebuildCompound adds the shapes in that order. An index out of range
// still resolves when the body has a single child, since there is no other candidate.
Collider* PhysicsWorld::Impl::resolve(const btCollisionObject* o, int index) {
    if (Collider* c = colliderOfObject(o)) return c;
    if (Rigidbody* b = bodyOfObject(o)) {
        auto& ch = PhysicsAccess::children(b);
        if (index >= 0 && index < static_cast<int>(ch.size())) return ch[static_cast<size_t>(index)];
        return ch.size() == 1 ? ch[0] : nullptr;
    }
    return nullptr;
}

// ---- world ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {
    // One row per layer and one bit per other layer; at the start every layer collides with every
    // layer.
    for (auto& row : layerMatrix_) row = 0xFFFFFFFFu;
    impl_->world.setGravity(toBt(gravity_));
    // Bullet's contact and child-pair callbacks are process-wide globals, so the world made last
    // owns them. The destructor compares against this pointer to know whether they are its own to
    // clear.
    gWorld = this;
    gContactAddedCallback = &contactAdded;
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
}

PhysicsWorld::~PhysicsWorld() {
    // Objects are unregistered while impl_ still exists, as the remove methods take them out of
    // its Bullet world. The globals are cleared just when they belong to this world, so destroying
    // an older world leaves a newer one's callbacks in place.
    shutdown();
    if (gWorld == this) {
        gWorld = nullptr;
        gContactAddedCallback = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::get() { return Runtime::current().system<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::find() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->findSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::setGravity(Vector3 g) {
    // A NaN or infinite vector leaves the previous gravity in force.
    if (!g.isFinite()) return;
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    for (auto* b : bodies_)
        if (b->useGravity_) b->body_->activate(true);
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("ignoreLayerCollision: layer ", a, " or ", b, " is out of range");
        return;
    }
    // Both halves of the matrix are written, so a lookup gives the same answer from either side.
    // Ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
    // Sleeping bodies would not react to the new rule; one resting on a layer that is now ignored
    // has to wake up to fall.
    for (auto* body : bodies_)
        if (body->body_) body->body_->activate(true);
}

// Reports true for a layer outside 0 to 31, since layersCollide answers false there.
bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const { return !layersCollide(a, b); }

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    // The shift binds tighter than &, so this reads bit b of row a.
    return (layerMatrix_[a] >> b & 1u) != 0;
}

bool PhysicsWorld::hitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

// ---- registration ----

void PhysicsWorld::addCollider(Collider* c) {
    // Records the collider and nothing more: the shape, the owning body and the Bullet object come
    // from the next rebuildStructure. Adding a collider that already belongs to a world does
    // nothing.
    if (c->world_) return;
    c->world_ = this;
    c->serial_ = nextSerial_++;
    c->seenVersion_ = 0;
    c->body_ = nullptr;
    c->inCompound_ = false;
    c->shapeDirty_ = true;
    colliders_.push_back(c);
    structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider* c) {
    if (c->world_ != this) return;
    // Ends the collider's pairs while it is still fully registered, because exit callbacks run
    // here. Such a callback may remove this same collider, hence the second check of world_.
    endPairsOf(c);
    if (c->world_ != this) return;  // an exit callback removed it already
    std::erase(colliders_, c);
    if (Rigidbody* b = c->body_) {
        std::erase(b->satellites_, c);
        if (c->inCompound_) {
            std::erase(b->children_, c);
            // The compound has to be rebuilt before shape_ is released below, since until then the
            // body's collision shape still points to it. The rebuild also renumbers the remaining
            // children and recomputes mass and inertia.
            rebuildCompound(b);
        }
    }
    if (c->object_) {
        // Bullet keeps a raw pointer to the object, so it must leave the world before it is freed.
        if (c->object_->getBroadphaseHandle()) impl_->world.removeCollisionObject(c->object_.get());
        c->object_.reset();
    }
    c->shape_.reset();
    c->world_ = nullptr;
    c->body_ = nullptr;
    c->inCompound_ = false;
    c->childIndex_ = -1;
    c->shapeDirty_ = true;
}

void PhysicsWorld::addBody(Rigidbody* b) {
    if (b->world_) return;
    b->world_ = this;
    b->serial_ = nextSerial_++;
    // The empty shape and unit inertia are placeholders. rebuildCompound sets the real values and
    // adds the body to the Bullet world, so inWorld_ stays false until then.
    btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, &impl_->emptyShape, btVector3(1, 1, 1));
    b->body_ = std::make_unique<btRigidBody>(info);
    b->body_->setUserIndex(KindBody);
    b->body_->setUserPointer(b);
    b->body_->setCollisionFlags(b->body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b->body_->setSleepingThresholds(0.1f, 0.1f);
    Transform* t = b->transform();
    // lastPos_ is the pose at which transform and body last agreed, used to notice moves by game
    // code. prevPos_ and currPos_ are the poses before and after the latest step, between which
    // interpolation runs.
    b->lastPos_ = b->prevPos_ = b->currPos_ = t->position();
    b->lastRot_ = b->prevRot_ = b->currRot_ = t->rotation();
    b->seenVersion_ = t->changeVersion();
    b->body_->setWorldTransform(poseOf(t));
    // removeBody saves the velocities in these same fields, so they carry over to the new Bullet
    // body.
    b->body_->setLinearVelocity(toBt(b->pendingVelocity_));
    b->body_->setAngularVelocity(toBt(b->pendingAngularVelocity_));
    b->compoundDirty_ = true;
    b->inWorld_ = false;
    bodies_.push_back(b);
    structureDirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody* b) {
    if (b->world_ != this) return;
    // A Bullet constraint refers to its bodies, so it has to go before body_ is freed below. The
    // joint itself stays registered and dirty, and simulate builds it again once its bodies allow.
    for (auto* j : joints_)
        if (j->builtA_ == b || j->builtB_ == b) {
            if (j->constraint_) impl_->world.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            j->builtA_ = j->builtB_ = nullptr;
            j->dirty_ = true;
        }
    for (auto* w : wheels_)
        if (w->body_ == b) w->body_ = nullptr;
    b->wheels_.clear();
    // Colliders outlive the body. Marking the structure dirty at the end lets the next rebuild
    // find them another body further up, or give them objects of their own.
    for (auto* c : colliders_)
        if (c->body_ == b) {
            c->body_ = nullptr;
            c->inCompound_ = false;
            c->childIndex_ = -1;
        }
    // Read before body_ is released, for a later addBody.
    b->pendingVelocity_ = fromBt(b->body_->getLinearVelocity());
    b->pendingAngularVelocity_ = fromBt(b->body_->getAngularVelocity());
    if (b->inWorld_) impl_->world.removeRigidBody(b->body_.get());
    b->inWorld_ = false;
    b->body_.reset();
    b->compound_.reset();
    b->children_.clear();
    b->satellites_.clear();
    std::erase(bodies_, b);
    b->world_ = nullptr;
    structureDirty_ = true;
}

// No constraint is made yet; simulate builds it when the bodies involved are in the Bullet world.
void PhysicsWorld::addJoint(Joint* j) {
    if (j->world_) return;
    j->world_ = this;
    j->dirty_ = true;
    joints_.push_back(j);
}

void PhysicsWorld::removeJoint(Joint* j) {
    if (j->world_ != this) return;
    if (j->constraint_) impl_->world.removeConstraint(j->constraint_.get());
    j->constraint_.reset();
    j->builtA_ = j->builtB_ = nullptr;
    std::erase(joints_, j);
    j->world_ = nullptr;
}

// The wheel's body is looked up by the next rebuildStructure.
void PhysicsWorld::addWheel(WheelBase* w) {
    if (w->world_) return;
    w->world_ = this;
    w->serial_ = nextSerial_++;
    w->body_ = nullptr;
    wheels_.push_back(w);
    structureDirty_ = true;
}

void PhysicsWorld::removeWheel(WheelBase* w) {
    if (w->world_ != this) return;
    if (w->body_) std::erase(w->body_->wheels_, w);
    std::erase(wheels_, w);
    w->world_ = nullptr;
    w->body_ = nullptr;
}

void PhysicsWorld::colliderLayerChanged(Collider* c) {
    if (Rigidbody* b = c->body_; b && c->inCompound_) {
        // The mask is computed afresh from all children: clearing the old layer's bit would be
        // wrong while another child still uses that layer.
        b->childLayers_ = 0;
        for (auto* ch : b->children_) b->childLayers_ |= 1u << (ch->cachedLayer_ & 31);
    }
    if (c->body_ && c->body_->body_) c->body_->body_->activate(true);
}

// ---- structure ----

namespace {
// Searches from the collider's own object up through its parents and takes the first body that is
// registered with this world and has a Bullet object, so the nearest one wins.
Rigidbody* findBody(const Collider* c, const PhysicsWorld* world) {
    for (GameObject* g = c->gameObject(); g; g = g->parentObject())
        for (auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && PhysicsAccess::worldOf(rb) == world && PhysicsAccess::bullet(rb))
                return rb;
    return nullptr;
}
}  // namespace

void PhysicsWorld::buildColliderShape(Collider* c) {
    // The old shape may still be in use by a compound or collision object, so it is parked rather
    // than freed. rebuildStructure empties the list after everything has been switched over.
    if (c->shape_) impl_->retired.push_back(std::move(c->shape_));
    Vector3 scale = absScale(c->transform());
    // makeShape may yield no shape; such a collider then gets neither a compound slot nor an
    // object.
    c->shape_ = c->makeShape(scale);
    if (c->shape_) c->shape_->setUserPointer(c);
    c->shapeScale_ = scale;
    c->shapeDirty_ = false;
}

void PhysicsWorld::placeOwnObject(Collider* c) {
    if (!c->object_) return;
    Transform* t = c->transform();
    btTransform pose = poseOf(t);
    if (Rigidbody* b = c->body_; b && b->body_) {
        // Follow the body's simulated pose, which an interpolated transform lags behind.
        btTransform bodyObject = b->body_->getWorldTransform() * toBt(b->builtCenter_, b->principal_).inverse();
        // Takes the collider's pose relative to the body's transform and applies it to the
        // simulated pose. Without rotation, with the transform at x = 1.0, the simulated body at
        // 1.2 and the collider at 1.5, the object goes to 1.7.
        pose = bodyObject * poseOf(b->transform()).inverse() * pose;
    }
    pose = pose * btTransform(btQuaternion::getIdentity(), toBt(c->localCenter(c->shapeScale_)));
    c->object_->setWorldTransform(pose);
    c->object_->setInterpolationWorldTransform(pose);
    // There is no broadphase handle while rebuildStructure places an object before adding it; the
    // add then computes the bounds.
    if (c->object_->getBroadphaseHandle()) impl_->world.updateSingleAabb(c->object_.get());
    c->lastPos_ = t->position();
    c->lastRot_ = t->rotation();
    c->seenVersion_ = t->changeVersion();
}

// Brings the Bullet objects in line with the registered components. The order matters: shapes and
// owners first, then the compounds that use them, then single objects, and at the end the release
// of replaced shapes.
void PhysicsWorld::rebuildStructure() {
    structureDirty_ = false;
    // Owners and shapes.
    for (auto* c : colliders_) {
        Rigidbody* want = c->isActiveAndEnabled() ? findBody(c, this) : nullptr;
        // The scale is baked into the shape, so a change of scale needs a new shape, and whichever
        // body holds it needs a new compound.
        if (c->shapeDirty_ || !absScale(c->transform()).equalsExactly(c->shapeScale_)) {
            buildColliderShape(c);
            if (c->body_) c->body_->compoundDirty_ = true;
            if (want) want->compoundDirty_ = true;
        }
        // A compound shares one set of collision flags, so a trigger, which must not push back,
        // can't be part of it. Concave and kinematic shapes also stay outside and become the
        // body's satellites.
        bool compound = want && c->shape_ && !c->isTrigger_ && !c->isConcave() && !c->isKinematicShape();
        // Both the body that loses the collider and the one that gains it must recompute their
        // mass and children.
        if (want != c->body_ || compound != c->inCompound_) {
            if (c->body_) c->body_->compoundDirty_ = true;
            if (want) want->compoundDirty_ = true;
        }
        c->body_ = want;
        c->inCompound_ = compound;
    }
    // Bodies: members in registration order.
    std::unordered_map<const Rigidbody*, size_t> index;
    std::vector<std::vector<Collider*>> children(bodies_.size()), satellites(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i) index[bodies_[i]] = i;
    for (auto* c : colliders_) {
        if (!c->body_) continue;
        auto it = index.find(c->body_);
        if (it == index.end()) continue;
        (c->inCompound_ ? children : satellites)[it->second].push_back(c);
    }
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        b->satellites_ = std::move(satellites[i]);
        // An unchanged body is skipped, which spares it being taken out of the world and losing
        // its contacts. The lists are compared with their order, because childIndex_ depends on
        // it.
        if (b->compoundDirty_ || children[i] != b->children_ || !b->inWorld_) {
            b->children_ = std::move(children[i]);
            rebuildCompound(b);
        }
    }
    // Own objects: statics, triggers, concave shapes on bodies, controllers.
    for (auto* c : colliders_) {
        bool own = c->shape_ && !c->inCompound_;
        // A collider that has joined a compound, or has no shape, must not keep an object of its
        // own, or it would be present twice or with a stale shape.
        if (!own) {
            if (c->object_) {
                if (c->object_->getBroadphaseHandle()) impl_->world.removeCollisionObject(c->object_.get());
                c->object_.reset();
            }
            continue;
        }
        bool moving = c->body_ || c->isKinematicShape();
        // Satellites count as kinematic: they are placed from the body's pose and take no push
        // from the solver themselves.
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                    (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
                    (c->isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        if (!c->object_) {
            c->object_ = std::make_unique<btCollisionObject>();
            c->object_->setUserIndex(KindCollider);
            c->object_->setUserPointer(c);
        }
        btCollisionObject* o = c->object_.get();
        bool changed = o->getCollisionShape() != c->shape_.get() || o->getCollisionFlags() != flags ||
                       !o->getBroadphaseHandle();
        // Bullet's pairs and their contact algorithms were made for the old shape and flags.
        // Taking the object out and adding it again discards them and asks the broadphase filter
        // anew.
        if (changed) {
            if (o->getBroadphaseHandle()) impl_->world.removeCollisionObject(o);
            o->setCollisionShape(c->shape_.get());
            o->setCollisionFlags(flags);
            o->setFriction(c->material_.dynamicFriction);
            o->setRestitution(c->material_.bounciness);
            o->forceActivationState(moving ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            // Placed before the add, so that its first bounds are already in the right spot.
            placeOwnObject(c);
            impl_->world.addCollisionObject(o);
        }
    }
    // Wheels find their bodies.
    for (auto* b : bodies_) b->wheels_.clear();
    for (auto* w : wheels_) {
        w->body_ = nullptr;
        // The break leaves just the component loop; the test of w->body_ in the outer loop then
        // stops the climb, so the nearest body wins.
        for (GameObject* g = w->bodySearchStart(); g && !w->body_; g = g->parentObject())
            for (auto& comp : g->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) {
                    w->body_ = rb;
                    break;
                }
        if (w->body_) w->body_->wheels_.push_back(w);
    }
    // Bodies and objects now point to the new shapes, so the replaced ones can be freed.
    impl_->retired.clear();
}

// Derives centre of mass, inertia and compound from children_, then puts the body back into the
// world with its settings. The body is out of the Bullet world in between, so its mass, shape and
// flags don't change under existing contacts.
void PhysicsWorld::rebuildCompound(Rigidbody* b) {
    btRigidBody* rb = b->body_.get();
    if (!rb) return;
    if (b->inWorld_) impl_->world.removeRigidBody(rb);
    b->inWorld_ = false;

    // The object's pose: the simulated one once the body runs, else the transform's.
    Transform* t = b->transform();
    btTransform object = poseOf(t);
    // massVersion_ is above 0 after the first rebuild. From then on the simulated pose counts,
    // with the old centre-of-mass frame taken off before new values replace it below.
    if (b->massVersion_ > 0) object = rb->getWorldTransform() * toBt(b->builtCenter_, b->principal_).inverse();
    btTransform objectFromTransform = poseOf(t).inverse();

    struct Part {
        btCollisionShape* shape;
        btTransform local;  // in the object's frame
        float volume;
    };
    std::vector<Part> parts;
    float totalVolume = 0.0f;
    b->childLayers_ = 0;
    for (size_t i = 0; i < b->children_.size(); ++i) {
        Collider* c = b->children_[i];
        c->childIndex_ = static_cast<int>(i);
        b->childLayers_ |= 1u << (c->cachedLayer_ & 31);
        btTransform local = objectFromTransform * poseOf(c->transform()) *
                            btTransform(btQuaternion::getIdentity(), toBt(c->localCenter(c->shapeScale_)));
        // Mass is shared out by volume: parts of volume 1 and 3 in a body of mass 8 weigh 2 and 6.
        // If all volumes are 0, the parts share equally, which avoids a division by zero.
        float v = std::max(0.0f, c->volume(c->shapeScale_));
        parts.push_back({c->shape_.get(), local, v});
        totalVolume += v;
        c->seenVersion_ = c->transform()->changeVersion();
    }
    float mass = b->mass_;
    // A centre set by the caller is kept. Otherwise it is the volume-weighted mean of the part
    // origins: volumes 1 and 3 at x = 0 and x = 4 give x = 3.
    if (!b->customCenterOfMass_) {
        Vector3 com;
        if (!parts.empty()) {
            for (auto& p : parts)
                com += fromBt(p.local.getOrigin()) * (totalVolume > 0.0f ? p.volume / totalVolume : 1.0f / parts.size());
        }
        b->centerOfMass_ = com;
    }
    btVector3 com = toBt(b->centerOfMass_);
    // Inertia about the centre of mass from the parts' own inertia and their offsets.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (auto& p : parts) {
        float share = totalVolume > 0.0f ? p.volume / totalVolume : 1.0f / parts.size();
        float m = mass * share;
        btVector3 li(0, 0, 0);
        p.shape->calculateLocalInertia(m, li);
        btMatrix3x3 r = p.local.getBasis();
        // Turns the part's diagonal inertia from its own axes into the object's axes.
        btMatrix3x3 own = r.scaled(li) * r.transpose();
        btVector3 d = p.local.getOrigin() - com;
        // Parallel axis theorem: a part off the centre adds m * (|d|² I - d dᵀ). With m = 2 and d
        // = (3, 0, 0) this adds nothing about x and 18 about y and z.
        btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          d.dot(d) - d.z() * d.z());
        for (int row = 0; row < 3; ++row) tensor[row] += own[row] + shift[row] * m;
    }
    btMatrix3x3 principal = btMatrix3x3::getIdentity();
    if (parts.empty()) {
        tensor = btMatrix3x3::getIdentity().scaled(btVector3(0.1f, 0.1f, 0.1f) * mass);
    } else {
        tensor.diagonalize(principal, 1e-6f, 32);
    }
    btVector3 inertia(tensor[0][0], tensor[1][1], tensor[2][2]);
    // Bullet takes an inertia of 0 as one that can't be turned, so each axis gets a small minimum:
    // mass 20 gives 0.002.
    float floor = std::max(1e-6f, 1e-4f * mass);
    inertia.setMax(btVector3(floor, floor, floor));
    btQuaternion pq;
    principal.getRotation(pq);
    b->principal_ = fromBt(pq).normalized();
    b->inertia_ = fromBt(inertia);
    // Conversions between object pose and Bullet pose elsewhere use builtCenter_ and principal_,
    // so both must describe the frame this compound is built in.
    b->builtCenter_ = b->centerOfMass_;
    btTransform comFrame = toBt(b->builtCenter_, b->principal_);
    btTransform comInverse = comFrame.inverse();

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    // The body's pose will be object * comFrame, so taking comFrame out of each child leaves the
    // colliders where they were in the world.
    for (auto& p : parts) compound->addChildShape(comInverse * p.local, p.shape);
    rb->setCollisionShape(parts.empty() ? static_cast<btCollisionShape*>(&impl_->emptyShape) : compound.get());
    if (b->compound_) impl_->retired.emplace_back(std::move(b->compound_));
    b->compound_ = std::move(compound);

    int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Mass 0 keeps forces from moving the body, and switching deactivation off keeps it awake for
    // moves that can come at any step.
    if (b->kinematic_) {
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->forceActivationState(DISABLE_DEACTIVATION);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(mass, inertia);
        // A body that was kinematic still has deactivation switched off and would not fall asleep.
        // Bullet's plain state setter leaves that state alone, so it has to be forced.
        if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
    }
    rb->updateInertiaTensor();
    btTransform world = object * comFrame;
    rb->setWorldTransform(world);
    rb->setInterpolationWorldTransform(world);
    // Unlike setWorldTransform, this also refreshes the world-space inertia for the new
    // orientation.
    rb->setCenterOfMassTransform(world);
    impl_->world.addRigidBody(rb);
    b->inWorld_ = true;
    // Bullet gives a body the world's gravity when it is added, so the body's own settings are
    // applied after the add.
    b->setUseGravity(b->useGravity_);
    b->setConstraints(b->constraints_);
    b->setDrag(b->drag_);
    b->compoundDirty_ = false;
    // simulate compares this number to find joints whose frames were built for an older centre of
    // mass.
    ++b->massVersion_;
}

// ---- transforms ----

void PhysicsWorld::syncTransforms() {
    // Ignores a nested call, so that a sync started while one is running can't change the lists
    // being walked.
    if (syncing_) return;
    syncing_ = true;
    if (structureDirty_) rebuildStructure();
    // The global version rises with transform changes, so a frame in which nothing moved costs one
    // comparison.
    if (Transform::globalChangeVersion() != seenGlobalVersion_) {
        for (auto* b : bodies_) {
            Transform* t = b->transform();
            if (t->changeVersion() == b->seenVersion_) continue;
            b->seenVersion_ = t->changeVersion();
            for (auto* c : b->children_)
                if (!absScale(c->transform()).equalsExactly(c->shapeScale_)) {
                    c->shapeDirty_ = true;
                    structureDirty_ = true;
                }
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            // The version also rises when a transform is set to the pose it already had, so the
            // pose itself is compared before this counts as a move.
            if (!samePose(p, q, b->lastPos_, b->lastRot_)) {
                // Game code moved the body: teleport, keeping its velocity.
                b->lastPos_ = b->prevPos_ = b->currPos_ = p;
                b->lastRot_ = b->prevRot_ = b->currRot_ = q;
                // The transform holds the object's pose; Bullet wants that of the centre of mass.
                btTransform w = toBt(p, q) * toBt(b->builtCenter_, b->principal_);
                b->body_->setWorldTransform(w);
                b->body_->setInterpolationWorldTransform(w);
                b->body_->activate(true);
                if (b->inWorld_) impl_->world.updateSingleAabb(b->body_.get());
            }
            // A collider moved within its body: the compound changes.
            btTransform objectInv = poseOf(t).inverse();
            btTransform comInv = toBt(b->builtCenter_, b->principal_).inverse();
            for (auto* c : b->children_) {
                if (c->transform()->changeVersion() == c->seenVersion_ || !b->compound_) continue;
                c->seenVersion_ = c->transform()->changeVersion();
                btTransform local = comInv * objectInv * poseOf(c->transform()) *
                                    btTransform(btQuaternion::getIdentity(), toBt(c->localCenter(c->shapeScale_)));
                const btTransform& old = b->compound_->getChildTransform(c->childIndex_);
                if (!samePose(fromBt(local.getOrigin()), rotationOf(local), fromBt(old.getOrigin()), rotationOf(old))) {
                    b->compound_->updateChildTransform(c->childIndex_, local, true);
                    // Moving a child also moves a computed centre of mass, so the body needs a
                    // full rebuild and not just the new child pose.
                    if (!b->customCenterOfMass_) b->compoundDirty_ = structureDirty_ = true;
                }
            }
        }
        for (auto* c : colliders_) {
            if (!c->object_) continue;
            Transform* t = c->transform();
            bool ownerMoved = c->body_ != nullptr;  // satellites follow the simulated body
            if (t->changeVersion() == c->seenVersion_ && !ownerMoved) continue;
            if (!absScale(t).equalsExactly(c->shapeScale_)) {
                c->shapeDirty_ = true;
                structureDirty_ = true;
            }
            placeOwnObject(c);
        }
        // Builds what the loops above have marked, such as shapes whose scale changed.
        if (structureDirty_) rebuildStructure();
        seenGlobalVersion_ = Transform::globalChangeVersion();
    }
    syncing_ = false;
}

// Moves the simulation by `offset` without touching the transforms, which the caller moves by the
// same amount. Velocities and relative positions stay as they are.
void PhysicsWorld::shiftOrigin(Vector3 offset) {
    if (!offset.isFinite()) return;
    // No rebuild here: what a rebuild places it places from the transforms, which game code may
    // already have moved by the offset, and the loops below would move it a second time (a terrain
    // tile's collider enabled in the frame of the shift would end up a whole offset away from its
    // tile, for good). Pending structure is built at the next sync, from the moved transforms.
    btVector3 o = toBt(offset);
    for (auto* b : bodies_) {
        btTransform w = b->body_->getWorldTransform();
        w.setOrigin(w.getOrigin() + o);
        b->body_->setWorldTransform(w);
        // Shifted on its own and not copied from the world pose, so any difference between the two
        // poses survives.
        btTransform iw = b->body_->getInterpolationWorldTransform();
        iw.setOrigin(iw.getOrigin() + o);
        b->body_->setInterpolationWorldTransform(iw);
        // With the last known pose shifted too, the next sync finds that the moved transform
        // agrees with it and doesn't take the shift for a teleport.
        b->lastPos_ += offset;
        b->prevPos_ += offset;
        b->currPos_ += offset;
        // A pending move target is a world position as well and would otherwise pull the body
        // back.
        if (b->hasMovePos_) b->movePos_ += offset;
        if (b->inWorld_) impl_->world.updateSingleAabb(b->body_.get());
    }
    for (auto* c : colliders_) {
        if (!c->object_) continue;
        btTransform w = c->object_->getWorldTransform();
        w.setOrigin(w.getOrigin() + o);
        c->object_->setWorldTransform(w);
        c->object_->setInterpolationWorldTransform(w);
        c->lastPos_ += offset;
        if (c->object_->getBroadphaseHandle()) impl_->world.updateSingleAabb(c->object_.get());
    }
    // Contact points hold world positions; they are rebuilt on the next step.
    for (int i = 0; i < impl_->dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& p = m->getContactPoint(j);
            p.m_positionWorldOnA += o;
            p.m_positionWorldOnB += o;
        }
    }
}

// Handles one of two groups per call: with `interpolate` the smoothed bodies, placed between the
// last two steps, otherwise the rest at their current pose. Kinematic bodies belong to the second
// group whatever their setting. From x = 2 to x = 4 an alpha of 0.25 gives 2.5.
void PhysicsWorld::writeBodyTransforms(bool interpolate, float alpha) {
    for (auto* b : bodies_) {
        if (!b->inWorld_) continue;
        bool smooth = b->interpolation_ == RigidbodyInterpolation::Interpolate && !b->kinematic_;
        if (interpolate != smooth) continue;
        Vector3 p;
        Quaternion q;
        if (interpolate) {
            p = Vector3::lerpUnclamped(b->prevPos_, b->currPos_, alpha);
            q = Quaternion::slerp(b->prevRot_, b->currRot_, alpha);
        } else {
            p = b->currPos_;
            q = b->currRot_;
        }
        // Skipping bodies at rest keeps their transform versions unchanged. The exact comparison
        // is needed as well, so that a slow drift below samePose's tolerance is still written at
        // once and not in jumps.
        if (samePose(p, q, b->lastPos_, b->lastRot_) && p.equalsExactly(b->lastPos_)) continue;
        Transform* t = b->transform();
        t->setPositionAndRotation(p, q);
        // Read back rather than copied from p and q, as the transform may return slightly rounded
        // values, which a later sync compares with these.
        b->lastPos_ = t->position();
        b->lastRot_ = t->rotation();
        b->seenVersion_ = t->changeVersion();
    }
}

// ---- stepping ----

void PhysicsWorld::beginFrame() {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return;
    const TimeState& ts = rt->timeState();
    // Works out whether this frame will run a fixed step. With a step of 0.02, an accumulator of
    // 0.005 and a frame of 0.008, the sum of 0.013 is too short, so bodies are interpolated here
    // with alpha 0.65. The 1e-9 absorbs rounding. When a step does run, fixedStep interpolates
    // instead.
    double acc = ts.fixedAccumulator + ts.deltaTime;
    bool steps = ts.timeScale > 0.0f && acc >= ts.fixedDeltaTime - 1e-9;
    if (!steps && ts.fixedDeltaTime > 0.0f) {
        writeBodyTransforms(true, Mathf::clamp01(static_cast<float>(acc / ts.fixedDeltaTime)));
        seenGlobalVersion_ = 0;  // our own writes moved satellites' transforms
    }
}

void PhysicsWorld::fixedStep(float dt) {
    simulate(dt);
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return;
    const TimeState& ts = rt->timeState();
    // Less than one step remains, so this was the frame's last step and the smoothed poses are
    // written once, not after every step.
    if (ts.fixedAccumulator < ts.fixedDeltaTime - 1e-9)
        writeBodyTransforms(true, Mathf::clamp01(static_cast<float>(ts.fixedAccumulator / ts.fixedDeltaTime)));
}

void PhysicsWorld::simulate(float dt) {
    // Written this way round, the test also rejects NaN.
    if (!(dt > 0.0f)) return;
    // Drag is applied again when the step length changes, after lastDt_ has the new value.
    if (dt != lastDt_) {
        lastDt_ = dt;
        for (auto* b : bodies_) b->setDrag(b->drag_);
    }
    syncTransforms();

    // Joints whose bodies or frames changed.
    for (auto* j : joints_) {
        Rigidbody* a = j->getComponent<Rigidbody>();
        Rigidbody* c = j->connectedBody_.get();
        bool aOk = a && a->world_ == this && a->inWorld_;
        bool cOk = !c || (c->world_ == this && c->inWorld_);
        // A joint is rebuilt when it was changed, when either body was swapped, or when a body's
        // mass frame was rebuilt, as its pivots refer to that frame.
        bool stale = j->dirty_ || j->builtA_ != a || j->builtB_ != c || (a && a->massVersion_ != j->massVersionA_) ||
                     (c && c->massVersion_ != j->massVersionB_);
        // A joint without a constraint goes on even if not stale, so one waiting for its bodies is
        // tried again at every step.
        if (!stale && j->constraint_) continue;
        if (j->constraint_) impl_->world.removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->builtA_ = j->builtB_ = nullptr;
        if (!a && !j->warned_ && j->isActiveAndEnabled()) {
            Log::warning(j->typeName(), " on '", j->gameObject()->name(), "' needs a Rigidbody on its object");
            j->warned_ = true;
        }
        // A missing connected body is acceptable, but one that isn't in the world yet postpones
        // the build. A broken joint is not built again.
        if (!aOk || !cOk || j->broken_) continue;
        j->build(*this, a, c);
    }

    // Requested moves.
    for (auto* b : bodies_) {
        if (!b->inWorld_ || (!b->hasMovePos_ && !b->hasMoveRot_)) continue;
        btRigidBody* rb = b->body_.get();
        btTransform comFrame = toBt(b->builtCenter_, b->principal_);
        // Recovers the object's pose, so that a request for just a position keeps the rotation,
        // and the other way round.
        btTransform object = rb->getWorldTransform() * comFrame.inverse();
        Vector3 p = b->hasMovePos_ ? b->movePos_ : fromBt(object.getOrigin());
        Quaternion q = b->hasMoveRot_ ? b->moveRot_ : rotationOf(object);
        // A request holds for one step.
        b->hasMovePos_ = b->hasMoveRot_ = false;
        btTransform target = toBt(p, q) * comFrame;
        if (b->kinematic_) {
            // Bullet derives the kinematic velocity from the step's start and end poses.
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
            rb->setWorldTransform(target);
        } else {
            rb->setWorldTransform(target);
            rb->setInterpolationWorldTransform(target);
            b->prevPos_ = p;
            b->prevRot_ = q;
        }
        impl_->world.updateSingleAabb(rb);
    }

    stepVehicles(dt);

    for (auto* b : bodies_) {
        // The result of the last step becomes the start of the next interpolation.
        b->prevPos_ = b->currPos_;
        b->prevRot_ = b->currRot_;
    }
    // With 0 substeps Bullet advances exactly once by dt and does no time keeping of its own; the
    // runtime's accumulator does that.
    impl_->world.stepSimulation(dt, 0, dt);
    for (auto* b : bodies_) {
        if (!b->inWorld_) continue;
        btRigidBody* rb = b->body_.get();
        if (!b->kinematic_) {
            // Limits the spin but keeps its axis: a speed of 14 with a maximum of 7 is halved.
            btVector3 w = rb->getAngularVelocity();
            float len = w.length();
            if (len > b->maxAngularVelocity_) rb->setAngularVelocity(len > 0.0f ? w * (b->maxAngularVelocity_ / len) : w);
        } else {
            // Start and end poses are equal again, so a step without a new move gives the body no
            // velocity.
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
        }
        btTransform object = rb->getWorldTransform() * toBt(b->builtCenter_, b->principal_).inverse();
        b->currPos_ = fromBt(object.getOrigin());
        b->currRot_ = rotationOf(object).normalized();
    }
    // Smoothed bodies are left to fixedStep and beginFrame.
    writeBodyTransforms(false, 1.0f);
    // Satellites follow after the write, since placeOwnObject measures them against the body's
    // transform.
    for (auto* b : bodies_)
        for (auto* c : b->satellites_) placeOwnObject(c);
    // The writes above are the simulation's own, so the next sync need not look through them.
    seenGlobalVersion_ = Transform::globalChangeVersion();
    ++stepCount_;

    // Broken joints go, as their components do (over a copy of the list, which destroying changes;
    // made only when one broke).
    auto breaks = [](const Joint* j) { return j->constraint_ && !j->constraint_->isEnabled() && !j->broken_; };
    // Bullet disables a constraint once its impulse passes the breaking threshold, which is how a
    // break shows here.
    if (std::any_of(joints_.begin(), joints_.end(), breaks))
        for (auto* j : std::vector<Joint*>(joints_))
            if (breaks(j)) {
                // Set before destroy, so that the joint neither counts as a new break nor gets
                // built again.
                j->broken_ = true;
                impl_->world.removeConstraint(j->constraint_.get());
                j->constraint_.reset();
                destroy(j);
            }
    for (auto* w : wheels_) w->finish(dt);
    // Comes last, when no loop above is still walking the lists that callbacks may change.
    dispatchContacts();
}

void PhysicsWorld::sceneUnloading(Scene& /*scene*/) {}

void PhysicsWorld::shutdown() {
    // Components unregister themselves when destroyed; anything left goes with the world.
    for (auto* j : std::vector<Joint*>(joints_)) removeJoint(j);
    // Walks copies, because the remove methods erase from the lists themselves. Bodies go after
    // the colliders, so each compound can still be rebuilt before a shape in it is freed.
    for (auto* w : std::vector<WheelBase*>(wheels_)) removeWheel(w);
    for (auto* c : std::vector<Collider*>(colliders_)) removeCollider(c);
    for (auto* b : std::vector<Rigidbody*>(bodies_)) removeBody(b);
    pairs_.clear();
}

}  // namespace engine
