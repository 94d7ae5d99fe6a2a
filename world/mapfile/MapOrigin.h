#pragma once
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"

// Map positions are doubles; scene = map - origin offset. The object streamer owns the floating
// origin and installs its offset here when it starts; until then the offset is zero. Frame thread.
class MapOrigin {
public:
    static engine::Vector3D offset();
    // Null goes back to a zero offset.
    static void setOffsetProvider(std::function<engine::Vector3D()> provider);

    static engine::Vector3D localToWorld(engine::Vector3 scene);
    static engine::Vector3 worldToLocal(engine::Vector3D map);
};
