/*
 * Keeps a joint's settings and turns them into a Bullet constraint. Setters only store values and
 * set dirty_; enabling registers the joint with PhysicsWorld, which as a friend has access to
 * build(). build() derives one joint frame relative to each body, lets the subclass create the
 * constraint through makeConstraint(), adds it to the Bullet world and records the bodies and mass
 * versions it was built for.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Copies settings only. The members left out take their header defaults, so the copy starts
// unbuilt, outside a world and dirty.
Joint::Joint(const Joint& o)
    : Behaviour(o),
      connectedBody_(o.connectedBody_),
      anchor_(o.anchor_),
      connectedAnchor_(o.connectedAnchor_),
      autoConnectedAnchor_(o.autoConnectedAnchor_),
      axis_(o.axis_),
      secondaryAxis_(o.secondaryAxis_),
      enableCollision_(o.enableCollision_),
      breakForce_(o.breakForce_),
      breakTorque_(o.breakTorque_) {}

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::settingsChanged() { dirty_ = true; }
void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    settingsChanged();
}
void Joint::setAnchor(Vector3 a) {
    anchor_ = a;
    settingsChanged();
}
void Joint::setConnectedAnchor(Vector3 a) {
    connectedAnchor_ = a;
    settingsChanged();
}
void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConnectedAnchor_ = on;
    settingsChanged();
}
void Joint::setAxis(Vector3 a) {
    // An axis shorter than about 1e-6 has no usable direction, so the previous one stays.
    if (a.sqrMagnitude() > 1e-12f) axis_ = a;
    settingsChanged();
}
void Joint::setSecondaryAxis(Vector3 a) {
    if (a.sqrMagnitude() > 1e-12f) secondaryAxis_ = a;
    settingsChanged();
}
void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    settingsChanged();
}
void Joint::setBreakForce(float f) {
    breakForce_ = f;
    settingsChanged();
}
void Joint::setBreakTorque(float t) {
    breakTorque_ = t;
    settingsChanged();
}

void Joint::onEnable() { PhysicsWorld::get().addJoint(this); }

void Joint::onDisable() {
    if (world_) world_->removeJoint(this);
}

void Joint::onDestroy() {
    // world_ starts null, so a joint that no world took has nothing to undo.
    if (world_) world_->removeJoint(this);
}

void Joint::build(PhysicsWorld& world, Rigidbody* a, Rigidbody* b) {
    btRigidBody* ra = PhysicsAccess::bullet(a);
    btRigidBody* rbB = b ? PhysicsAccess::bullet(b) : nullptr;
    // Leaves dirty_ set, so the joint still counts as unbuilt.
    if (!ra) return;
    // The joint frame in a's object space: x = axis, y = secondary axis, z = their cross product
    // (Bullet's hinge turns about z, so its frame is rotated to put the axis there).
    Vector3 x = axis_.normalized();
    Vector3 y = Vector3::projectOnPlane(secondaryAxis_, x).normalized();
    // When the secondary axis is parallel to the axis, its projection vanishes and a substitute is
    // needed. Axis (0,1,0) with secondary (0,1,0) projects to zero; x.y is 1, so right is used and
    // y = (1,0,0). The 0.9 test avoids an up vector nearly parallel to x.
    if (y.sqrMagnitude() < 0.5f) y = Vector3::projectOnPlane(std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right(), x).normalized();
    Vector3 z = Vector3::cross(x, y);
    // The constructor takes rows, so x, y and z end up as columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // Rotating the order to y, z, x puts the axis on Z and keeps the frame right-handed.
    if (axisIsZ()) basis = btMatrix3x3(y.x, z.x, x.x, y.y, z.y, x.y, y.z, z.z, x.z);
    Transform* ta = transform();
    btTransform objectA = toBt(ta->position(), ta->rotation());
    btTransform bodyA = ra->getWorldTransform();
    btTransform jointObject(basis, toBt(anchor_));
    // Bullet places a body's transform at its centre of mass, so the object-space frame goes
    // through world space to become relative to it.
    btTransform frameA = bodyA.inverse() * objectA * jointObject;
    btTransform jointWorld = bodyA * frameA;
    btTransform frameB;
    if (autoConnectedAnchor_) {
        // Both frames describe the same world pose, so the joint starts without error. Without a
        // second body, the world is the frame of reference.
        frameB = rbB ? rbB->getWorldTransform().inverse() * jointWorld : jointWorld;
        Vector3 world = fromBt(jointWorld.getOrigin());
        connectedAnchor_ = b ? b->transform()->inverseTransformPoint(world) : world;
    } else {
        btVector3 at = toBt(connectedAnchor_);
        if (b) at = rbB->getWorldTransform().inverse() * (toBt(b->transform()->position(), b->transform()->rotation()) * at);
        btTransform rel = rbB ? rbB->getWorldTransform().inverse() * jointWorld : jointWorld;
        // Only the origin comes from connectedAnchor_; the rotation still matches the current
        // pose. Anchors that are apart are pulled together by the solver.
        frameB = btTransform(rel.getBasis(), at);
    }
    auto c = makeConstraint(*ra, rbB, frameA, frameB);
    if (!c) return;
    float breakAt = std::min(breakForce_, breakTorque_);
    // Bullet compares an impulse, so the limit is multiplied by the step: limits of 1000 and 500
    // at 0.02 s give 10, as the smaller one decides. Infinity keeps Bullet's unbreakable default.
    if (std::isfinite(breakAt)) c->setBreakingImpulseThreshold(std::max(0.0f, breakAt) * world.lastDt_);
    // The second argument switches off collision between the linked bodies.
    world.impl().world.addConstraint(c.get(), !enableCollision_);
    ra->activate(true);
    if (rbB) rbB->activate(true);
    // Bullet keeps only a raw pointer, and constraint_ owns the object. An earlier constraint must
    // have left the world before this assignment frees it.
    constraint_ = std::move(c);
    builtA_ = a;
    builtB_ = b;
    // The frames depend on the centres of mass, so these versions tell which mass state they were
    // computed for.
    massVersionA_ = a->massVersion_;
    massVersionB_ = b ? b->massVersion_ : 0;
    dirty_ = false;
}

}  // namespace engine
