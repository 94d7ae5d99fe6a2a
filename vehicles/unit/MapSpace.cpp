/*
 * Converts positions through one shared pair of replaceable functions, where an unset direction
 * just changes the vector type.
 */
#include "vehicles/unit/MapSpace.h"

namespace {
struct Converters {
    MapSpace::ToMap toMap;
    MapSpace::ToScene toScene;
};
// Built on first use, so setConverters can run during static initialisation too.
Converters& converters() {
    static Converters c;
    return c;
}
}  // namespace

engine::Vector3D MapSpace::sceneToMap(engine::Vector3 scene) {
    auto& c = converters();
    return c.toMap ? c.toMap(scene) : engine::Vector3D(scene);
}

engine::Vector3 MapSpace::mapToScene(engine::Vector3D map) {
    auto& c = converters();
    return c.toScene ? c.toScene(map) : map.toVector3();
}

void MapSpace::setConverters(ToMap toMap, ToScene toScene) {
    converters() = {std::move(toMap), std::move(toScene)};
}
