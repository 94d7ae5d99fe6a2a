#pragma once
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"

// Map positions are doubles; scene = map - origin offset. The object streamer owns the floating
// origin and installs its offset here when it wakes; until then (and after it goes) the offset is
// zero. Any thread: the provider is swapped and called under one lock, and it must itself be safe
// to call from any thread.
class MapOrigin {
public:
    static engine::Vector3D offset();
    // Null goes back to a zero offset.
    static void setOffsetProvider(std::function<engine::Vector3D()> provider);

    static engine::Vector3D localToWorld(engine::Vector3 scene);
    static engine::Vector3 worldToLocal(engine::Vector3D map);
};
