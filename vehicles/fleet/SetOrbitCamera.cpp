/*
 * Places a camera rig on a sphere around its parent. setOrbit() only stores angles and a target
 * distance; lateUpdate() eases the distance and writes the pose, while resetView() writes it at
 * once.
 */
#include "vehicles/fleet/SetOrbitCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using namespace engine;

SetOrbitCamera* SetOrbitCamera::of(GameObject* rig) {
    if (!rig) return nullptr;
    if (auto* c = rig->getComponent<SetOrbitCamera>()) return c;
    auto* c = rig->addComponent<SetOrbitCamera>();
    // A rig placed behind and above its vehicle orbits at the length of that offset.
    float d = rig->transform()->localPosition().magnitude();
    // An offset of 0.1 or less gives no usable distance, so 10 is taken. Both values start equal,
    // so no easing runs at first.
    c->distance = c->targetDistance = d > 0.1f ? d : 10.0f;
    return c;
}

void SetOrbitCamera::resetView() {
    rotationX = 0.0f;
    rotationY = startAngleY;
    place();
}

void SetOrbitCamera::setOrbit(float yaw, float pitch, float target) {
    // Its own angles are pitch about x and heading about y.
    rotationX = pitch;
    rotationY = yaw;
    targetDistance = target;
}

void SetOrbitCamera::lateUpdate() {
    distance = Mathf::moveTowards(distance, targetDistance, zoomSpeed * Time::unscaledDeltaTime());
    place();
}

void SetOrbitCamera::place() {
    Transform* t = transform();
    Transform* parent = t->parent();
    Quaternion rot = Quaternion::euler(rotationX, rotationY, 0.0f);
    // Angles are relative to the parent, so the view turns with it; without one the rig circles
    // the world origin.
    if (parent) rot = parent->rotation() * rot;
    Vector3 target = parent ? parent->position() : Vector3::zero();
    t->setPositionAndRotation(target - rot * Vector3::forward() * distance, rot);
}

OrbitRig* OrbitRig::of(GameObject* rig) {
    if (!rig) return nullptr;
    if (auto* o = rig->getComponent<OrbitRig>()) return o;
    return SetOrbitCamera::of(rig);
}
