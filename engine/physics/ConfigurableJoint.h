#pragma once
#include "engine/physics/Joint.h"

namespace engine {

enum class ConfigurableJointMotion { Locked, Limited, Free };

// Six degrees of freedom in the joint frame (x = axis, y = secondaryAxis, z = their cross product),
// each locked, limited or free. Angular limits in degrees: x from lowAngularXLimit to
// highAngularXLimit, y and z symmetric (±angularYLimit, ±angularZLimit). Linear axes share
// linearLimit (metres either way).
class ConfigurableJoint : public Cloneable<ConfigurableJoint, Joint> {
public:
    ConfigurableJointMotion xMotion() const { return motion_[0]; }
    ConfigurableJointMotion yMotion() const { return motion_[1]; }
    ConfigurableJointMotion zMotion() const { return motion_[2]; }
    ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
    ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
    ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
    void setXMotion(ConfigurableJointMotion m) { setMotion(0, m); }
    void setYMotion(ConfigurableJointMotion m) { setMotion(1, m); }
    void setZMotion(ConfigurableJointMotion m) { setMotion(2, m); }
    void setAngularXMotion(ConfigurableJointMotion m) { setMotion(3, m); }
    void setAngularYMotion(ConfigurableJointMotion m) { setMotion(4, m); }
    void setAngularZMotion(ConfigurableJointMotion m) { setMotion(5, m); }

    float linearLimit() const { return linearLimit_; }
    void setLinearLimit(float metres);
    float lowAngularXLimit() const { return lowX_; }
    float highAngularXLimit() const { return highX_; }
    void setAngularXLimits(float lowDegrees, float highDegrees);
    float angularYLimit() const { return limitY_; }
    void setAngularYLimit(float degrees);
    float angularZLimit() const { return limitZ_; }
    void setAngularZLimit(float degrees);

    // Rotation of the connected body relative to this one about the joint axes, degrees.
    Vector3 currentAngles() const;
    const char* typeName() const override { return "ConfigurableJoint"; }

protected:
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                      const btTransform& frameB) override;

private:
    void setMotion(int i, ConfigurableJointMotion m);
    ConfigurableJointMotion motion_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    float linearLimit_ = 0.0f;
    float lowX_ = 0.0f, highX_ = 0.0f, limitY_ = 0.0f, limitZ_ = 0.0f;
};

}  // namespace engine
