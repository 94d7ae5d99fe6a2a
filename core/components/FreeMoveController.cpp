/*
 * Moves a CharacterController from two input axes at up to 5 units per second on each for axis
 * values within 1. It rises at 5 while jump is held and sinks at 5 otherwise, also when there is
 * no InputManager.
 */
#include "core/components/FreeMoveController.h"

#include "core/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"

namespace {

// The controller's own bindings, registered straight in the key-mapping layer (not stored in the
// settings): Space for the jump, nothing for the two axes.
void registerControls(InputMap& map) {
    if (!map.findKeyBinding(FreeMoveController::jumpButton))
        map.registerKeyBinding(FreeMoveController::jumpButton, InputSource::key(engine::KeyCode::Space), nullptr);
    for (const char* axis : {FreeMoveController::xAxis, FreeMoveController::zAxis}) {
        if (map.findAxis(axis)) continue;
        // Both directions start without a key, but the axis exists and can be looked up.
        KeyBinding& p = map.registerKeyBinding(std::string(axis) + "+", nullptr, nullptr);
        KeyBinding& n = map.registerKeyBinding(std::string(axis) + "-", nullptr, nullptr);
        map.registerAxis(axis, p, n);
    }
}

}  // namespace

void FreeMoveController::start() {
    controller_ = getComponent<engine::CharacterController>();
    if (InputManager::instance) registerControls(InputManager::instance->keyMap());
}

void FreeMoveController::update() {
    engine::CharacterController* controller = controller_.get();
    if (!controller) return;
    float a = 0.0f, b = 0.0f, v = -5.0f;
    if (InputManager* m = InputManager::instance) {
        InputMap& map = m->keyMap();
        // Repeated every frame because the lookups below are dereferenced unchecked, and the
        // InputManager may have appeared after start(). Existing bindings are kept.
        registerControls(map);
        a = map.axisValue(*map.findAxis(xAxis));
        b = map.axisValue(*map.findAxis(zAxis));
        if (map.value(*map.findKeyBinding(jumpButton)) > 0.0f) v = 5.0f;
    }
    // Scaling by the frame time keeps the speed independent of frame rate.
    controller->move(engine::Vector3(a * 5.0f, v, b * 5.0f) * engine::Time::deltaTime());
}
