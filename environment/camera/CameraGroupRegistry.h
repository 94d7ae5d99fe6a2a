#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
}

// Names a secondary camera (a vehicle set's preview, a map view) so that scene parts that have no
// reference to it, such as world-anchored UI points, can find it. A later registry of the same name
// replaces the earlier one.
class CameraGroupRegistry : public engine::Cloneable<CameraGroupRegistry> {
public:
    std::string group;

    const char* typeName() const override { return "CameraGroupRegistry"; }

    // The camera on the registry of that name, or null.
    static engine::Camera* findGroupCamera(std::string_view name);

    void awake() override;
    void onDestroy() override;
};
