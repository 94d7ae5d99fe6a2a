#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

// Feeds the device's tilt (acceleration in g) into named virtual axes every frame: a = acceleration x
// scale + (offset, offset, offset); the P axis of each component gets max(0, a), the N axis
// max(0, -a). Empty names are skipped. Desktops have no sensor and feed zeros, so the feeder belongs
// under the view of a group's tilt type, not in every scene.
class TiltAxisFeeder : public engine::Cloneable<TiltAxisFeeder> {
public:
    const char* typeName() const override { return "TiltAxisFeeder"; }

    std::string XPAxis, XNAxis, YPAxis, YNAxis, ZPAxis, ZNAxis;
    float offset = 0.0f;
    float scale = 1.0f;

    void update() override;
    // Hidden, it lets its axes go instead of leaving the last tilt in them.
    void onDisable() override;

private:
    void feed(engine::Vector3 a);
};
