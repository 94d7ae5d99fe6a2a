/*
 * Carries a physics body with the camera: onInteract stores its pose in camera space, update ends
 * the hold when the button is released, and fixedUpdate steers the body back to that pose each
 * physics step.
 */
#include "vehicles/parts/CarriedObject.h"

#include "core/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/unit/VehicleHost.h"

using namespace engine;

namespace {
Camera* followedCamera() {
    return host<VehicleHost>().gameCamera();
}
}  // namespace

void CarriedObject::start() { body_ = getComponent<Rigidbody>(); }

void CarriedObject::onInteract(std::string_view, int) {
    Camera* cam = followedCamera();
    if (!cam) return;
    held_ = true;
    Transform* c = cam->transform();
    Transform* t = transform();
    localPosition_ = c->inverseTransformPoint(t->position());
    localForward_ = c->inverseTransformDirection(t->forward());
    localUp_ = c->inverseTransformDirection(t->up());
}

void CarriedObject::update() {
    if (InputManager* input = InputManager::instance; input && input->getButtonReleased("Click")) held_ = false;
}

void CarriedObject::fixedUpdate() {
    Rigidbody* body = body_.get();
    // Without a camera the step is skipped but held_ stays set, so carrying resumes once there is
    // one again.
    Camera* cam = held_ ? followedCamera() : nullptr;
    if (!body || !cam) return;
    Transform* c = cam->transform();
    float dt = Time::fixedDeltaTime();
    Vector3 target = c->transformPoint(localPosition_);
    // The velocity that closes the gap in one step: 0.1 m at dt 0.02 gives 5 m/s, capped at
    // maxSpeed, so a distant body lags instead of jumping.
    body->setVelocity(Vector3::clampMagnitude((target - body->position()) / dt, maxSpeed));
    body->moveRotation(Quaternion::lookRotation(c->transformDirection(localForward_), c->transformDirection(localUp_)));
}
