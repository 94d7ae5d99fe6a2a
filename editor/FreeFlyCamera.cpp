// The free-fly camera: keys and the input manager's camera axes (its Input is not the engine's, so
// this lives apart from the editor rig).
#include <algorithm>

#include "core/input/InputManager.h"
#include "editor/EditorCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

// ---- free fly ----

void FreeFlyCamera::step(float dt, engine::Vector3 look) {
    using Keys = engine::Input;
    using engine::KeyCode;
    engine::Transform* t = transform();
    // The view's axes steer the movement and are read once, before the turn below, so this frame's
    // look input changes the direction of travel only from the next step.
    engine::Transform* view = camera ? camera->transform() : t;
    const engine::Vector3 right = view->right(), forward = view->forward();
    const float d = dt * flySpeed;
    if (Keys::getKey(KeyCode::A)) t->setPosition(t->position() - right * d);
    if (Keys::getKey(KeyCode::D)) t->setPosition(t->position() + right * d);
    if (Keys::getKey(KeyCode::W)) t->setPosition(t->position() + forward * d);
    if (Keys::getKey(KeyCode::S)) t->setPosition(t->position() - forward * d);
    yaw += look.x * mouseSensitivity;
    // With a pitch of 80 and a look change worth -15, the sum of 95 stops at 90, so the view
    // cannot tip over backwards.
    pitch = std::clamp(pitch - look.y * mouseSensitivity, -90.0f, 90.0f);
    // Pitch is applied first and yaw then turns about the world's up axis, which keeps the horizon
    // free of roll.
    t->setRotation(engine::Quaternion::angleAxis(yaw, engine::Vector3::up()) *
                   engine::Quaternion::angleAxis(pitch, engine::Vector3::right()));
    if (camera && camera.get() != gameObject()) camera->transform()->setPositionAndRotation(t->position(), t->rotation());
}

void FreeFlyCamera::update() {
    // Without an input manager the look is zero, but the movement keys still work.
    const engine::Vector3 look = InputManager::instance ? InputManager::instance->getCameraInput() : engine::Vector3::zero();
    step(engine::Time::deltaTime(), look);
}
