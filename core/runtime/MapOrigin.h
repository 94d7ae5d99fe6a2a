#pragma once
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"

namespace engine {
class Transform;
}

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

    // The transform that carries the map's streamed instances, so that they move with it when the
    // origin shifts (the object streamer's); null when there is none. Frame thread.
    static engine::Transform* streamRoot();
    static void setStreamRoot(engine::Transform* root);
};
