#pragma once
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"

// Map positions (what the profile and the map files keep) against scene positions (what the engine
// simulates, relative to the floating origin). Vehicles convert through here only, so the streaming
// origin can take over the conversion in one place; until it does, the two are the same.
struct MapSpace {
    using ToMap = std::function<engine::Vector3D(engine::Vector3 scene)>;
    using ToScene = std::function<engine::Vector3(engine::Vector3D map)>;

    static engine::Vector3D sceneToMap(engine::Vector3 scene);
    static engine::Vector3 mapToScene(engine::Vector3D map);
    // Empty functions restore the identity.
    static void setConverters(ToMap toMap, ToScene toScene);
};
