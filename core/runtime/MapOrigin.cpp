/*
 * Converts between map positions in doubles and scene positions in floats through a replaceable
 * offset provider, and keeps the stream root reference beside it without a lock.
 */
#include "core/runtime/MapOrigin.h"

#include <mutex>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace {
struct Slot {
    std::mutex lock;
    std::function<engine::Vector3D()> provider;
};
Slot& slot() {
    static Slot s;
    return s;
}
}  // namespace

engine::Vector3D MapOrigin::offset() {
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    // The provider runs with the non-recursive mutex held, so it must not call offset() or
    // setOffsetProvider() itself.
    return s.provider ? s.provider() : engine::Vector3D();
}

void MapOrigin::setOffsetProvider(std::function<engine::Vector3D()> p) {
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    s.provider = std::move(p);
}

engine::Vector3D MapOrigin::localToWorld(engine::Vector3 scene) { return engine::Vector3D(scene) + offset(); }

// Subtracting in doubles before narrowing keeps small distances: 10000000.25 - 10000000 gives
// 0.25, which a float of the full coordinate would lose.
engine::Vector3 MapOrigin::worldToLocal(engine::Vector3D map) { return (map - offset()).toVector3(); }

namespace {
engine::Ref<engine::Transform>& rootSlot() {
    static engine::Ref<engine::Transform> root;
    return root;
}
}  // namespace

engine::Transform* MapOrigin::streamRoot() { return rootSlot().get(); }

void MapOrigin::setStreamRoot(engine::Transform* root) { rootSlot() = root; }
