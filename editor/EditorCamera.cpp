#include "editor/EditorCamera.h"

#include "engine/core/Transform.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "core/runtime/MapOrigin.h"

void EditorCamera::save(engine::BinaryWriter& w, std::int32_t /*version*/) const {
    engine::Vector3D p = MapOrigin::localToWorld(transform()->position());
    engine::Quaternion q = transform()->rotation();
    w.writeFloat(static_cast<float>(p.x));
    w.writeFloat(static_cast<float>(p.y));
    w.writeFloat(static_cast<float>(p.z));
    w.writeFloat(q.x);
    w.writeFloat(q.y);
    w.writeFloat(q.z);
    w.writeFloat(q.w);
}

void EditorCamera::loadPose(engine::BinaryReader& r, std::int32_t /*version*/) {
    engine::Vector3D p;
    p.x = r.readFloat();
    p.y = r.readFloat();
    p.z = r.readFloat();
    engine::Quaternion q;
    q.x = r.readFloat();
    q.y = r.readFloat();
    q.z = r.readFloat();
    q.w = r.readFloat();
    transform()->setPosition(MapOrigin::worldToLocal(p));
    transform()->setRotation(q);
}
