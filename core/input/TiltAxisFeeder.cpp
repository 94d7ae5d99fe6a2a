#include "core/input/TiltAxisFeeder.h"

#include <algorithm>

#include "core/input/InputManager.h"
#include "engine/input/Input.h"

void TiltAxisFeeder::update() {
    InputManager* manager = InputManager::instance;
    if (!manager) return;
    engine::Vector3 a = engine::Input::acceleration() * scale + engine::Vector3(offset, offset, offset);
    auto feed = [manager](const std::string& p, const std::string& n, float v) {
        manager->setAxisValue(p, std::max(0.0f, v));
        manager->setAxisValue(n, std::max(0.0f, -v));
    };
    feed(XPAxis, XNAxis, a.x);
    feed(YPAxis, YNAxis, a.y);
    feed(ZPAxis, ZNAxis, a.z);
}
