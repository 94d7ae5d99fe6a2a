/*
 * Copies poses between live transforms, plain values and binary streams, and composes one pose
 * with another. A world snapshot from fromTransform can go straight back through applyTo, while a
 * local one cannot, because applyTo writes world position and rotation.
 */
#include "core/runtime/SafeTransform.h"

#include "engine/core/Transform.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

using engine::Quaternion;
using engine::Vector3;

SafeTransform SafeTransform::fromTransform(const engine::Transform& t, bool local) {
    if (local) return {t.localPosition(), t.localRotation(), t.localScale()};
    return {t.position(), t.rotation(), t.localScale()};
}

SafeTransform SafeTransform::combine(const SafeTransform& parent, const SafeTransform& child) {
    Vector3 p = parent.transformPoint(child.position);
    // Rotation is rebuilt from two directions carried through the child and then the parent. With
    // no rotations, a parent at (10, 0, 0) with scale 2 and a child at (1, 0, 0) give position
    // (12, 0, 0) and scale 1.
    Vector3 forward = parent.transformVector(child.transformVector(Vector3::forward()));
    Vector3 up = parent.transformVector(child.transformVector(Vector3::up()));
    return {p, Quaternion::lookRotation(forward, up), {1, 1, 1}};
}

void SafeTransform::applyTo(engine::Transform& t) const {
    t.setPosition(position);
    t.setRotation(rotation);
    t.setLocalScale(localScale);
}

void SafeTransform::write(engine::BinaryWriter& w) const {
    for (float f : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w, localScale.x,
                    localScale.y, localScale.z})
        w.writeFloat(f);
}

SafeTransform SafeTransform::read(engine::BinaryReader& r) {
    // The fields must be read in exactly the order write() emits them, since the stream carries no
    // tags.
    SafeTransform t;
    t.position.x = r.readFloat();
    t.position.y = r.readFloat();
    t.position.z = r.readFloat();
    t.rotation.x = r.readFloat();
    t.rotation.y = r.readFloat();
    t.rotation.z = r.readFloat();
    t.rotation.w = r.readFloat();
    t.localScale.x = r.readFloat();
    t.localScale.y = r.readFloat();
    t.localScale.z = r.readFloat();
    return t;
}

bool SafeTransform::equalsExactly(const SafeTransform& o) const {
    // Under ==, 0 and -0 match, while a NaN coordinate makes a pose unequal even to itself.
    return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
           rotation.equalsExactly(o.rotation) && localScale.x == o.localScale.x && localScale.y == o.localScale.y &&
           localScale.z == o.localScale.z;
}
