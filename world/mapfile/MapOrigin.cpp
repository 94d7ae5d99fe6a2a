#include "world/mapfile/MapOrigin.h"

namespace {
std::function<engine::Vector3D()>& provider() {
    static std::function<engine::Vector3D()> p;
    return p;
}
}  // namespace

engine::Vector3D MapOrigin::offset() { return provider() ? provider()() : engine::Vector3D(); }

void MapOrigin::setOffsetProvider(std::function<engine::Vector3D()> p) { provider() = std::move(p); }

engine::Vector3D MapOrigin::localToWorld(engine::Vector3 scene) {
    engine::Vector3D o = offset();
    return engine::Vector3D(scene) + o;
}

engine::Vector3 MapOrigin::worldToLocal(engine::Vector3D map) { return (map - offset()).toVector3(); }
