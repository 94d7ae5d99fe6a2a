/*
 * Holds the longer vector routines: damped following, spherical blending and turning, and building
 * a perpendicular pair. slerp and rotateTowards treat direction and length separately, with the
 * turn itself done by a quaternion.
 */
#include "engine/math/Vector3.h"

#include "engine/math/Quaternion.h"

namespace engine {

Vector3 Vector3::smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x), the decay of a critically damped spring.
    float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    change = clampMagnitude(change, maxSpeed * smoothTime);
    // Moves the working target so that it matches the clamped change, which limits speed while far
    // away.
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * expo;
    Vector3 output = target + (change + temp) * expo;
    // A positive dot product means the step went past the real target, so it lands there and
    // stops.
    if (dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : zero();
    }
    return output;
}

Vector3 Vector3::slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::clamp01(t);
    float la = a.magnitude(), lb = b.magnitude();
    // A near-zero vector has no direction to rotate.
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float ang = angle(na, nb);
    float length = Mathf::lerp(la, lb, t);
    if (ang < 1e-4f) return lerp(na, nb, t).normalized() * length;
    Vector3 axis = cross(na, nb);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite vectors: any perpendicular axis serves.
        axis = cross(na, Mathf::abs(na.x) < 0.9f ? right() : up());
    }
    // From (2,0,0) to (0,0,4) at t = 0.5, the direction turns 45 degrees and the length is 3.
    return (Quaternion::angleAxis(ang * t, axis.normalized()) * na) * length;
}

Vector3 Vector3::rotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float lc = current.magnitude(), lt = target.magnitude();
    if (lc < 1e-6f || lt < 1e-6f) return moveTowards(current, target, maxMagnitudeDelta);
    float ang = angle(current, target) * Mathf::Deg2Rad;
    // Turns the radian limit into a fraction of the whole angle. slerp clamps it, so a negative
    // limit does not rotate away.
    float t = ang > 0.0f ? Mathf::min(1.0f, maxRadiansDelta / ang) : 1.0f;
    Vector3 dir = slerp(current / lc, target / lt, t).normalized();
    float len = Mathf::moveTowards(lc, lt, maxMagnitudeDelta);
    return dir * len;
}

void Vector3::orthoNormalize(Vector3& normal, Vector3& tangent) {
    // The normal must come first: it keeps its direction, and the tangent loses its component
    // along it.
    normal.normalize();
    tangent = (tangent - project(tangent, normal)).normalized();
}

}  // namespace engine
