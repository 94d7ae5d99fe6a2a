/*
 * Switches a list of objects on or off as the main camera crosses maxDistance, touching them only
 * when the near state changes.
 */
#include "environment/DistanceActivator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace {
// Distance from the main camera to the point; none without a main camera.
bool cameraDistance(engine::Vector3 point, float& distance) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    distance = engine::Vector3::distance(camera->transform()->position(), point);
    return true;
}
}  // namespace

void DistanceActivator::start() {
    float d = 0.0f;
    // Stores the inverse of the measured state: at 120 with a limit of 100 this is true, so the
    // first slicedUpdate sees a change and hides the objects.
    near_ = cameraDistance(transform()->position(), d) && d >= maxDistance;
    started_ = true;
}

void DistanceActivator::slicedUpdate() {
    if (!started_) return;
    float d = 0.0f;
    // No main camera counts as far, and so does a distance of exactly maxDistance.
    const bool near = cameraDistance(transform()->position(), d) && d < maxDistance;
    if (near == near_) return;
    for (const auto& ref : os)
        if (engine::GameObject* o = ref.get()) o->setActive(near);
    near_ = near;
}
