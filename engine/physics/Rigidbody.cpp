/*
 * Keeps a body's settings in plain members and mirrors them to a Bullet body when one exists.
 * Drag, gravity, constraints and velocities go to Bullet at once, while mass, kinematic state and
 * centre of mass mark the compound dirty and report a structure change to the world. Pose reads
 * and sweeps call syncTransforms first, so pending transform edits are taken in before Bullet is
 * asked. Both world_ and body_ can be null, so methods fall back to stored values or do nothing.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Bullet damps by v *= (1 - d)^dt; drag here means v *= 1 - drag * dt per step.
float bulletDamping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    // Solves (1 - d)^dt = keep for d. With drag 1 and dt 0.02, keep is 0.98 and d is 1 - 0.98^50,
    // about 0.64; Bullet's 0.36^0.02 then gives back 0.98 per step.
    float keep = 1.0f - drag * dt;
    // Drag strong enough to use up the whole velocity in one step means full damping; a negative
    // base would make pow return NaN.
    if (keep <= 0.0f) return 1.0f;
    return Mathf::clamp01(1.0f - std::pow(keep, 1.0f / dt));
}
}  // namespace

// Velocities are read through the accessors, so a copy of a moving body takes its live speed and
// reports it from the pending fields while it has no body. World, body and compound keep their
// defaults, so the copy starts unregistered and dirty.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Cloneable<Rigidbody>(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      kinematic_(o.kinematic_),
      detectCollisions_(o.detectCollisions_),
      constraints_(o.constraints_),
      interpolation_(o.interpolation_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      centerOfMass_(o.centerOfMass_),
      customCenterOfMass_(o.customCenterOfMass_),
      pendingVelocity_(o.velocity()),
      pendingAngularVelocity_(o.angularVelocity()) {}

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::awake() {}

void Rigidbody::onEnable() { PhysicsWorld::get().addBody(this); }

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(this);
}

void Rigidbody::onDestroy() {
    if (world_) world_->removeBody(this);
}

void Rigidbody::onTransformParentChanged() {
    if (world_) world_->structureChanged();
}

void Rigidbody::setMass(float kg) {
    // The negated test also catches NaN. Zero must not get through because Bullet treats a body of
    // zero mass as static.
    if (!(kg > 0.0f) || !std::isfinite(kg)) kg = 1e-7f;
    mass_ = kg;
    compoundDirty_ = true;
    if (world_) world_->structureChanged();
}

void Rigidbody::setDrag(float d) {
    drag_ = std::max(0.0f, d);
    // Bullet's damping depends on the step length, so the conversion uses the world's last dt. The
    // max above turns negative and NaN drag into 0.
    if (body_) body_->setDamping(bulletDamping(drag_, world_->lastDt_), bulletDamping(angularDrag_, world_->lastDt_));
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    // Bullet takes both damping values in one call, so setDrag pushes the pair.
    setDrag(drag_);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (!body_) return;
    if (on) {
        // The flag tells Bullet's world to leave this body's gravity alone. Clearing it does not
        // restore the gravity, so that is set here too; in the other branch the flag keeps the
        // zero from being overwritten later.
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(toBt(world_->gravity()));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::setIsKinematic(bool on) {
    // Setting the same state again must not cost a rebuild.
    if (kinematic_ == on) return;
    kinematic_ = on;
    compoundDirty_ = true;
    if (world_) world_->structureChanged();
}

void Rigidbody::setConstraints(uint32_t c) {
    constraints_ = c;
    if (!body_) return;
    // A factor of 0 removes motion along that world axis: FreezePositionY alone gives (1, 0, 1).
    body_->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    body_->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
}

void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

void Rigidbody::setDetectCollisions(bool on) { detectCollisions_ = on; }

void Rigidbody::setCenterOfMass(Vector3 local) {
    if (!local.isFinite()) return;
    centerOfMass_ = local;
    customCenterOfMass_ = true;
    compoundDirty_ = true;
    if (world_) world_->structureChanged();
}

void Rigidbody::resetCenterOfMass() {
    // Only the flag is cleared; centerOfMass_ keeps its last number here.
    customCenterOfMass_ = false;
    compoundDirty_ = true;
    if (world_) world_->structureChanged();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (world_) world_->syncTransforms();
    // The origin of a Bullet body is its centre of mass, so no offset is needed. Without a body
    // the stored local centre goes through the transform.
    if (body_) return fromBt(body_->getCenterOfMassPosition());
    Transform* t = transform();
    return t ? t->transformPoint(centerOfMass_) : centerOfMass_;
}

Vector3 Rigidbody::inertiaTensor() const {
    if (world_) world_->syncTransforms();
    return inertia_;
}

Vector3 Rigidbody::velocity() const { return body_ ? fromBt(body_->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::setVelocity(Vector3 v) {
    if (!v.isFinite()) return;
    // Stored even when a body exists, but velocity() reads the pending value only while there is
    // none.
    pendingVelocity_ = v;
    if (body_) {
        body_->setLinearVelocity(toBt(v));
        // Only a non-zero velocity wakes the body, so zeroing a sleeping one leaves it asleep.
        if (v.sqrMagnitude() > 0.0f) body_->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? fromBt(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (!w.isFinite()) return;
    pendingAngularVelocity_ = w;
    if (body_) {
        body_->setAngularVelocity(toBt(w));
        if (w.sqrMagnitude() > 0.0f) body_->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    if (world_) world_->syncTransforms();
    if (!body_) return transform() ? transform()->position() : Vector3{};
    // Bullet's pose is the object's pose times the offset (builtCenter_, principal_), so the
    // inverse offset recovers the object. With centre (0, 1, 0), no rotation and the body at (0,
    // 5, 0), the object is at (0, 4, 0).
    btTransform object = body_->getWorldTransform() * toBt(builtCenter_, principal_).inverse();
    return fromBt(object.getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (world_) world_->syncTransforms();
    if (!body_) return transform() ? transform()->rotation() : Quaternion{};
    btTransform object = body_->getWorldTransform() * toBt(builtCenter_, principal_).inverse();
    return rotationOf(object);
}

void Rigidbody::setPosition(Vector3 p) {
    if (!p.isFinite() || !transform()) return;
    // The transform is written first and the sync then carries the pose to the simulation; a body
    // without a world just moves its transform.
    transform()->setPosition(p);
    if (world_) world_->syncTransforms();
}

void Rigidbody::setRotation(Quaternion q) {
    if (!q.isFinite() || !transform()) return;
    transform()->setRotation(q);
    if (world_) world_->syncTransforms();
}

void Rigidbody::movePosition(Vector3 p) {
    if (!p.isFinite()) return;
    // Only records a target, so a second call before it is consumed replaces the first.
    hasMovePos_ = true;
    movePos_ = p;
}

void Rigidbody::moveRotation(Quaternion q) {
    if (!q.isFinite()) return;
    hasMoveRot_ = true;
    moveRot_ = q.normalized();
}

// Acting at the centre of mass leaves no lever arm, hence no torque.
void Rigidbody::addForce(Vector3 f, ForceMode mode) { addForceAtPosition(f, worldCenterOfMass(), mode); }

void Rigidbody::addRelativeForce(Vector3 f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addForceAtPosition(Vector3 f, Vector3 at, ForceMode mode) {
    if (!body_ || kinematic_ || !f.isFinite() || !at.isFinite() || f.sqrMagnitude() == 0.0f) return;
    // Bullet expects the lever arm from the centre of mass in world axes, not a world point.
    btVector3 rel = toBt(at) - body_->getCenterOfMassPosition();
    btVector3 bf = toBt(f);
    switch (mode) {
        case ForceMode::Force: body_->applyForce(bf, rel); break;
        // Scaling by mass cancels Bullet's division by it: acceleration 3 on a 2 kg body becomes a
        // force of 6. Forces accumulate until the step, whereas impulses change the velocity
        // immediately.
        case ForceMode::Acceleration: body_->applyForce(bf * mass_, rel); break;
        case ForceMode::Impulse: body_->applyImpulse(bf, rel); break;
        case ForceMode::VelocityChange: body_->applyImpulse(bf * mass_, rel); break;
    }
    body_->activate(true);
}

void Rigidbody::addTorque(Vector3 t, ForceMode mode) {
    if (!body_ || kinematic_ || !t.isFinite() || t.sqrMagnitude() == 0.0f) return;
    btVector3 bt = toBt(t);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(bt); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(bt); break;
        case ForceMode::Acceleration: {
            // Bullet stores the inverse inertia, so it is inverted back; torque = inertia *
            // acceleration then gives the same angular acceleration for any shape.
            btMatrix3x3 inertiaWorld = body_->getInvInertiaTensorWorld().inverse();
            body_->applyTorque(inertiaWorld * bt);
            break;
        }
        case ForceMode::VelocityChange:
            // Setting the velocity directly bypasses Bullet's angular factor, so it is applied
            // here to keep frozen axes still.
            body_->setAngularVelocity(body_->getAngularVelocity() + bt * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::addRelativeTorque(Vector3 t, ForceMode mode) { addTorque(rotation() * t, mode); }

Vector3 Rigidbody::getPointVelocity(Vector3 p) const {
    if (!body_) return pendingVelocity_;
    // Linear velocity plus the spin's share, w x r, with r measured from the centre of mass.
    return fromBt(body_->getVelocityInLocalPoint(toBt(p) - body_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::getRelativePointVelocity(Vector3 local) const {
    Transform* t = transform();
    return getPointVelocity(t ? t->transformPoint(local) : local);
}

bool Rigidbody::isSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::wakeUp() {
    if (body_) body_->activate(true);
}

void Rigidbody::sleep() {
    if (!body_ || kinematic_) return;
    // Velocities are cleared so that waking later does not resume the old motion.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::sweepTest(Vector3 direction, RaycastHit& hit, float maxDistance, QueryTriggerInteraction q) {
    auto all = sweepTestAll(direction, maxDistance, q);
    if (all.empty()) return false;
    // The list is sorted by distance, so the front is the nearest hit. On a miss `hit` is left
    // untouched.
    hit = all.front();
    return true;
}

std::vector<RaycastHit> Rigidbody::sweepTestAll(Vector3 direction, float maxDistance, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    if (!world_) return out;
    world_->syncTransforms();
    if (!body_ || !compound_) return out;
    for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
        auto* shape = compound_->getChildShape(i);
        // The cast needs a convex shape, and this check is what makes the static_cast below valid.
        if (!shape->isConvex()) continue;
        btTransform t = body_->getWorldTransform() * compound_->getChildTransform(i);
        std::vector<RaycastHit> hits;
        world_->castShape(*static_cast<const btConvexShape*>(shape), fromBt(t.getOrigin()), rotationOf(t), direction,
                          maxDistance, world_->collisionMaskOf(gameObject()->layer()), q, hits, true, this);
        out.insert(out.end(), hits.begin(), hits.end());
    }
    // The filter below relies on this order. Hits on A at 5 and 2 and on B at 3 sort to A2, B3,
    // A5, and the later A5 is dropped.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // One hit per collider: its nearest.
    std::vector<RaycastHit> unique;
    for (auto& h : out)
        if (std::none_of(unique.begin(), unique.end(), [&](const RaycastHit& u) { return u.collider == h.collider; }))
            unique.push_back(h);
    return unique;
}

}  // namespace engine
