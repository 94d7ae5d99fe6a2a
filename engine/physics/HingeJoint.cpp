/*
 * Drives a Bullet hinge from settings in degrees. Most setters store a value and mark the joint
 * for rebuilding, when makeConstraint() applies them; setMotor() updates a live hinge directly.
 * The static casts rely on makeConstraint() creating only btHingeConstraint.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/physics/BulletUtil.h"

namespace engine {

void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    settingsChanged();
}
void HingeJoint::setLimits(JointLimits l) {
    limits_ = l;
    settingsChanged();
}
void HingeJoint::setUseMotor(bool on) {
    useMotor_ = on;
    settingsChanged();
}
void HingeJoint::setMotor(JointMotor m) {
    motor_ = m;
    if (auto* h = static_cast<btHingeConstraint*>(constraint())) {
        // Bullet expects a maximum impulse here, so a force of 100 becomes 2. Keep the factor
        // equal to the one in makeConstraint().
        h->enableAngularMotor(useMotor_, m.targetVelocity * Mathf::Deg2Rad, m.force * 0.02f);
        // A sleeping body would not respond to the new motor target.
        h->getRigidBodyA().activate(true);
    } else {
        settingsChanged();
    }
}

float HingeJoint::angle() const {
    auto* h = static_cast<btHingeConstraint*>(constraint());
    return h ? const_cast<btHingeConstraint*>(h)->getHingeAngle() * Mathf::Rad2Deg : 0.0f;
}

float HingeJoint::velocity() const {
    auto* h = static_cast<btHingeConstraint*>(constraint());
    if (!h) return 0.0f;
    // Column 2 is the frame's Z axis, the one the hinge turns about, brought into world space by
    // body A's rotation.
    btVector3 axis = h->getRigidBodyA().getWorldTransform().getBasis() * h->getAFrame().getBasis().getColumn(2);
    btVector3 rel = h->getRigidBodyB().getAngularVelocity() - h->getRigidBodyA().getAngularVelocity();
    return rel.dot(axis) * Mathf::Rad2Deg;
}

std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                              const btTransform& frameB) {
    std::unique_ptr<btHingeConstraint> c;
    if (b) c = std::make_unique<btHingeConstraint>(a, *b, frameA, frameB);
    else c = std::make_unique<btHingeConstraint>(a, frameA);
    // 0.9 and 0.3 are Bullet's default softness and bias; bounciness takes the relaxation slot.
    // Bullet treats a minimum above the maximum as no limit.
    if (useLimits_) c->setLimit(limits_.min * Mathf::Deg2Rad, limits_.max * Mathf::Deg2Rad, 0.9f, 0.3f, limits_.bounciness);
    if (useMotor_) c->enableAngularMotor(true, motor_.targetVelocity * Mathf::Deg2Rad, motor_.force * 0.02f);
    return c;
}

}  // namespace engine
