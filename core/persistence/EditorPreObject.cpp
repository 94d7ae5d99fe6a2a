#include "core/persistence/EditorPreObject.h"

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

void EditorPreObject::save(engine::BinaryWriter& w, std::int32_t /*version*/) const {
    w.writeString(id);
    w.writeString(uid);
    w.writeDouble(pos.x);
    w.writeDouble(pos.y);
    w.writeDouble(pos.z);
    engine::Vector3 size = bounds.size();
    w.writeFloat(bounds.center.x);
    w.writeFloat(bounds.center.y);
    w.writeFloat(bounds.center.z);
    w.writeFloat(size.x);
    w.writeFloat(size.y);
    w.writeFloat(size.z);
    w.writeInt64(block.pos);
    w.writeInt64(block.length);
}

EditorPreObject EditorPreObject::readRecord(engine::BinaryReader& r, std::int32_t /*version*/) {
    EditorPreObject o;
    o.id = r.readString();
    o.uid = r.readString();
    o.pos.x = r.readDouble();
    o.pos.y = r.readDouble();
    o.pos.z = r.readDouble();
    engine::Vector3 c, s;
    c.x = r.readFloat();
    c.y = r.readFloat();
    c.z = r.readFloat();
    s.x = r.readFloat();
    s.y = r.readFloat();
    s.z = r.readFloat();
    o.bounds = engine::Bounds(c, s);
    o.block.pos = r.readInt64();
    o.block.length = r.readInt64();
    return o;
}
