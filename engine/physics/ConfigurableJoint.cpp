/*
 * Stores per-axis motions and limits, and translates them into a Bullet six-degree-of-freedom
 * constraint. Setters normalise their input and call settingsChanged(); makeConstraint() then
 * reads all the stored values at once, and currentAngles() reads angles back from the live
 * constraint.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <algorithm>

#include "engine/physics/BulletUtil.h"

namespace engine {

// Indices 0 to 2 are linear x, y, z and 3 to 5 angular x, y, z, the numbering Bullet's setLimit()
// uses. i is not range-checked.
void ConfigurableJoint::setMotion(int i, ConfigurableJointMotion m) {
    motion_[i] = m;
    settingsChanged();
}
void ConfigurableJoint::setLinearLimit(float metres) {
    linearLimit_ = std::fabs(metres);
    settingsChanged();
}
void ConfigurableJoint::setAngularXLimits(float low, float high) {
    // Accepts the limits in either order: (30, -200) is stored as low -177 and high 30. The clamp
    // stays short of a half turn, where angles wrap.
    lowX_ = std::clamp(std::min(low, high), -177.0f, 177.0f);
    highX_ = std::clamp(std::max(low, high), -177.0f, 177.0f);
    settingsChanged();
}
void ConfigurableJoint::setAngularYLimit(float degrees) {
    limitY_ = std::clamp(std::fabs(degrees), 0.0f, 177.0f);
    settingsChanged();
}
void ConfigurableJoint::setAngularZLimit(float degrees) {
    limitZ_ = std::clamp(std::fabs(degrees), 0.0f, 177.0f);
    settingsChanged();
}

Vector3 ConfigurableJoint::currentAngles() const {
    // The cast relies on makeConstraint() creating no other constraint type.
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(constraint());
    if (!c) return {};
    // Refreshes the cached angles from the current body poses; without it they could be stale.
    c->calculateTransforms();
    return {c->getAngle(0) * Mathf::Rad2Deg, c->getAngle(1) * Mathf::Rad2Deg, c->getAngle(2) * Mathf::Rad2Deg};
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::makeConstraint(btRigidBody& a, btRigidBody* b,
                                                                     const btTransform& frameA,
                                                                     const btTransform& frameB) {
    // Bullet's decomposition keeps its middle axis within ±90°: put the most limited axis there.
    float range[3];
    float limits[3][2] = {{lowX_, highX_}, {-limitY_, limitY_}, {-limitZ_, limitZ_}};
    for (int i = 0; i < 3; ++i) {
        auto m = motion_[3 + i];
        // 1000 only has to exceed the widest limited span, 177 + 177 = 354, so that a free axis
        // ranks last.
        range[i] = m == ConfigurableJointMotion::Locked ? 0.0f
                   : m == ConfigurableJointMotion::Free ? 1000.0f
                                                        : limits[i][1] - limits[i][0];
    }
    // With x limited to -20..70 (span 90), y to ±30 (span 60) and z free, y is smallest and gives
    // RO_XYZ. Ties go to the earlier axis, so three free axes put x in the middle.
    int middle = static_cast<int>(std::min_element(range, range + 3) - range);
    RotateOrder order = middle == 0 ? RO_YXZ : (middle == 1 ? RO_XYZ : RO_XZY);
    std::unique_ptr<btGeneric6DofSpring2Constraint> c;
    if (b) c = std::make_unique<btGeneric6DofSpring2Constraint>(a, *b, frameA, frameB, order);
    else c = std::make_unique<btGeneric6DofSpring2Constraint>(a, frameA, order);
    for (int i = 0; i < 3; ++i) {
        switch (motion_[i]) {
            // Bullet reads equal limits as locked.
            case ConfigurableJointMotion::Locked: c->setLimit(i, 0, 0); break;
            case ConfigurableJointMotion::Limited: c->setLimit(i, -linearLimit_, linearLimit_); break;
            // A lower limit above the upper one is Bullet's way of marking an axis free.
            case ConfigurableJointMotion::Free: c->setLimit(i, 1, -1); break;
        }
        switch (motion_[3 + i]) {
            case ConfigurableJointMotion::Locked: c->setLimit(3 + i, 0, 0); break;
            case ConfigurableJointMotion::Limited:
                // Limits are stored in degrees but Bullet expects radians: 90 becomes about 1.571.
                c->setLimit(3 + i, limits[i][0] * Mathf::Deg2Rad, limits[i][1] * Mathf::Deg2Rad);
                break;
            case ConfigurableJointMotion::Free: c->setLimit(3 + i, 1, -1); break;
        }
    }
    return c;
}

}  // namespace engine
