/*
 * Builds, converts and blends rotations held as quaternions, with angles in degrees. Most work
 * funnels through a few primitives: euler multiplies three angleAxis results, slerp and
 * rotateTowards end in slerpUnclamped, and lookRotation goes through a Matrix4x4 basis unless up
 * lines up with forward. Degenerate input such as a zero axis yields the identity. Because q and
 * -q describe the same rotation, slerpUnclamped and lerp check the sign of the dot product before
 * mixing components.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/Matrix4x4.h"

namespace engine {

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(dot(*this, *this));
    // A NaN length fails the < test, so isfinite is what catches it.
    if (m < Mathf::Epsilon || !std::isfinite(m)) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Divides the conjugate by the squared length, so non-unit input is inverted too: (0, 0, 0, 2)
// gives (0, 0, 0, 0.5).
Quaternion Quaternion::inverse() const {
    float n = dot(*this, *this);
    if (n < Mathf::Epsilon) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.normalized();
    // The exact comparison works because normalized() returns a true zero vector for axes too
    // short to have a direction.
    if (a.sqrMagnitude() == 0.0f) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    float cw = Mathf::clamp(q.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    float s = std::sqrt(1.0f - cw * cw);
    // Near 0 or 360 degrees the vector part vanishes and every axis is equally valid, so X is
    // reported instead of dividing by almost nothing.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::euler(float ex, float ey, float ez) {
    // Z first, then X, then Y about the fixed axes: q = qy * qx * qz.
    return angleAxis(ey, Vector3::up()) * angleAxis(ex, Vector3::right()) * angleAxis(ez, Vector3::forward());
}

// fmod keeps the sign of its input, so -90 becomes 270 through the first correction. The second
// handles a tiny negative value, where adding 360 rounds to exactly 360 in float.
static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rows of the rotation matrix R = Ry * Rx * Rz that we need.
    float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    // r12 equals -sin(ex). The clamp keeps rounding from pushing it outside the domain of asin.
    float sx = Mathf::clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Close to +-90 degrees of pitch cos(ex) nears zero, and with it both arguments of the atan2
    // calls in the other branch, so they would return noise.
    if (std::fabs(sx) > 0.99999f) {
        // Gimbal lock: put everything into yaw.
        ex = sx > 0.0f ? 90.0f : -90.0f;
        // Only the combined turn of yaw and roll is defined here: euler(90, 30, 10) reads back as
        // (90, 20, 0), which is the same rotation.
        ey = std::atan2(-r20, r00) * Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sx) * Mathf::Rad2Deg;
        ey = std::atan2(r02, r22) * Mathf::Rad2Deg;
        ez = std::atan2(r10, r11) * Mathf::Rad2Deg;
    }
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // Operand order fixes the handedness: up x forward gives right, (0,1,0) x (0,0,1) = (1,0,0).
    Vector3 r = Vector3::cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Up is parallel to forward: turn the forward axis onto the direction directly.
        return fromToRotation(Vector3::forward(), f);
    }
    r.normalize();
    Vector3 u = Vector3::cross(f, r);
    return Matrix4x4::fromBasis(r, u, f).rotation();
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // For opposite vectors the cross product and 1 + d both go to zero, so a half turn about some
    // perpendicular axis is built instead. Up replaces right as the helper when a itself lies
    // along X.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis.normalized());
    }
    Vector3 c = Vector3::cross(a, b);
    // (cross, 1 + dot) is the half-angle quaternion up to a scale factor, which normalising
    // removes, so no trigonometry is needed. Right to up gives (0, 0, 1, 1), or 90 degrees about
    // Z.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) approaches zero for nearly equal inputs, so a normalised linear blend avoids the
    // division.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(Mathf::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    // Halfway between the identity and a 90 degree turn, theta is 45 degrees and both weights are
    // sin(22.5) / sin(45), about 0.541.
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, Mathf::clamp01(t)); }

// Cheaper than slerp: it follows the same arc, but the turning speed is not constant in t.
Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as equal and caps the result at 180 degrees.
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    if (d > 0.999999f) return 0.0f;
    return 2.0f * std::acos(Mathf::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float a = angle(from, to);
    // Also prevents a division by zero below.
    if (a == 0.0f) return to;
    // With 90 degrees between the inputs and maxDegrees 30, t is 1/3. A negative maxDegrees gives
    // a negative t and turns away from the target.
    return slerpUnclamped(from, to, Mathf::min(1.0f, maxDegrees / a));
}

}  // namespace engine
