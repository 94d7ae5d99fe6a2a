#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class Transform;
}  // namespace engine

// A pose as plain values (position, rotation, scale) that any thread may hold, copy and compute with.
// Worker threads pass these instead of touching live transforms; only fromTransform and applyTo touch
// an engine transform and so belong on the frame thread.
struct SafeTransform {
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 localScale{1, 1, 1};

    static SafeTransform fromPositionRotationScale(engine::Vector3 p, engine::Quaternion q, engine::Vector3 s) {
        return {p, q, s};
    }
    static SafeTransform fromPositionRotation(engine::Vector3 p, engine::Quaternion q) { return {p, q, {1, 1, 1}}; }
    static SafeTransform fromPosition(engine::Vector3 p) { return {p, engine::Quaternion::identity(), {1, 1, 1}}; }
    // local: local position and rotation; otherwise world position and rotation. The scale is the
    // local scale either way. Frame thread only.
    static SafeTransform fromTransform(const engine::Transform& t, bool local);
    // The child pose (given relative to the parent) placed in the parent's frame. The scales only
    // shape the position and the two directions; the result always has scale one.
    static SafeTransform combine(const SafeTransform& parent, const SafeTransform& child);

    engine::Vector3 transformPoint(engine::Vector3 p) const {
        return position + rotation * engine::Vector3::scale(p, localScale);
    }
    engine::Vector3 transformVector(engine::Vector3 v) const { return rotation * engine::Vector3::scale(v, localScale); }
    // Reciprocal scale first, inverse rotation second. Not the exact inverse for a non-uniform scale
    // with a rotation, and stored geometry (GPS map, merged graphs) depends on exactly this order.
    engine::Vector3 inverseTransformPoint(engine::Vector3 p) const {
        return rotation.inverse() * engine::Vector3::scale(p - position, reciprocalScale());
    }
    engine::Vector3 inverseTransformVector(engine::Vector3 v) const {
        return rotation.inverse() * engine::Vector3::scale(v, reciprocalScale());
    }
    // Scaled, not normalised.
    engine::Vector3 right() const { return transformVector(engine::Vector3::right()); }
    engine::Vector3 forward() const { return transformVector(engine::Vector3::forward()); }
    engine::Vector3 up() const { return transformVector(engine::Vector3::up()); }

    // World position, then world rotation, then local scale. Frame thread only.
    void applyTo(engine::Transform& t) const;

    // Ten floats: position x, y, z; rotation x, y, z, w; scale x, y, z.
    void write(engine::BinaryWriter& w) const;
    static SafeTransform read(engine::BinaryReader& r);

    // Field by field, bit for bit (the vector and quaternion operators compare approximately).
    bool equalsExactly(const SafeTransform& o) const;

private:
    engine::Vector3 reciprocalScale() const { return {1.0f / localScale.x, 1.0f / localScale.y, 1.0f / localScale.z}; }
};
