#pragma once
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// Rotation about `axis` only, optionally limited (degrees) and driven by a motor.
class HingeJoint : public Cloneable<HingeJoint, Joint> {
public:
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on);
    JointLimits limits() const { return limits_; }
    void setLimits(JointLimits l);
    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool on);
    JointMotor motor() const { return motor_; }
    void setMotor(JointMotor m);
    // Current angle in degrees from the pose at creation, and its rate (degrees per second).
    float angle() const;
    float velocity() const;
    const char* typeName() const override { return "HingeJoint"; }

protected:
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                      const btTransform& frameB) override;
    bool axisIsZ() const override { return true; }

private:
    bool useLimits_ = false;
    JointLimits limits_;
    bool useMotor_ = false;
    JointMotor motor_;
};

}  // namespace engine
