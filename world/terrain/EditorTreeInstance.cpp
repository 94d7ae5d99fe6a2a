/*
 * Writes a tree as a fixed 32-byte record; the order and width of these writes are the format, and
 * storedSize must agree.
 */
#include "world/terrain/EditorTreeInstance.h"

#include "engine/io/BinaryWriter.h"

void EditorTreeInstance::write(engine::BinaryWriter& w) const {
    w.writeInt32(prototypeIndex);
    w.writeFloat(position.x);
    w.writeFloat(position.y);
    w.writeFloat(position.z);
    w.writeFloat(rotation);
    w.writeFloat(heightScale);
    w.writeFloat(widthScale);
    w.writeByte(color.r);
    w.writeByte(color.g);
    w.writeByte(color.b);
    w.writeByte(color.a);
}
