/*
 * Joins two bodies, or one body and the world, with a six-axis spring constraint whose axes are
 * all locked.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/BulletUtil.h"

namespace engine {

std::unique_ptr<btTypedConstraint> FixedJoint::makeConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                              const btTransform& frameB) {
    std::unique_ptr<btGeneric6DofSpring2Constraint> c;
    if (b) c = std::make_unique<btGeneric6DofSpring2Constraint>(a, *b, frameA, frameB);
    else c = std::make_unique<btGeneric6DofSpring2Constraint>(a, frameA);
    // Equal lower and upper limits lock an axis: 0 to 2 are translations, 3 to 5 rotations.
    for (int i = 0; i < 6; ++i) c->setLimit(i, 0, 0);
    return c;
}

}  // namespace engine
