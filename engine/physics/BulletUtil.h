#pragma once
// Conversions between the engine's maths and Bullet's (same axes, same quaternion layout), and the
// tags the world puts on Bullet objects. Only physics sources include this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;

inline btVector3 toBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform toBt(Vector3 p, Quaternion q) { return btTransform(toBt(q.normalized()), toBt(p)); }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline Quaternion rotationOf(const btTransform& t) { return fromBt(t.getRotation()); }

// userIndex of a Bullet collision object: what its userPointer is.
enum BulletObjectKind : int { KindNone = 0, KindCollider = 1, KindBody = 2 };

inline Collider* colliderOfObject(const btCollisionObject* o) {
    return o && o->getUserIndex() == KindCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
inline Rigidbody* bodyOfObject(const btCollisionObject* o) {
    return o && o->getUserIndex() == KindBody ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}
// The collider a wrapper belongs to: the nearest shape up the wrapper chain that carries one.
inline Collider* colliderOfWrapper(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent)
        if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    return nullptr;
}

}  // namespace engine
