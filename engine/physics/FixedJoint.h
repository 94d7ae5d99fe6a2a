#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Holds the two bodies in the pose they had when the joint was made.
class FixedJoint : public Cloneable<FixedJoint, Joint> {
public:
    const char* typeName() const override { return "FixedJoint"; }

protected:
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                      const btTransform& frameB) override;
};

}  // namespace engine
