/*
 * Splits each component of the scaled and shifted acceleration into two non-negative axis halves
 * every update, and sends zeros the same way when disabled.
 */
#include "core/input/TiltAxisFeeder.h"

#include <algorithm>

#include "core/input/InputManager.h"
#include "engine/input/Input.h"

void TiltAxisFeeder::feed(engine::Vector3 a) {
    InputManager* manager = InputManager::instance;
    if (!manager) return;
    // For v = -0.3, p gets 0 and n gets 0.3; writing both clears the half used before the sign
    // changed.
    auto halves = [manager](const std::string& p, const std::string& n, float v) {
        manager->setAxisValue(p, std::max(0.0f, v));
        manager->setAxisValue(n, std::max(0.0f, -v));
    };
    halves(XPAxis, XNAxis, a.x);
    halves(YPAxis, YNAxis, a.y);
    halves(ZPAxis, ZNAxis, a.z);
}

void TiltAxisFeeder::update() {
    feed(engine::Input::acceleration() * scale + engine::Vector3(offset, offset, offset));
}

void TiltAxisFeeder::onDisable() { feed({}); }
