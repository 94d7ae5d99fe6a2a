/*
 * Reads and writes a node key as x, y, then index, an order and width both methods must share.
 */
#include "roads/RoadNodeRef.h"

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

RoadNodeRef RoadNodeRef::read(engine::BinaryReader& r) {
    RoadNodeRef k;
    k.cell.x = r.readInt32();
    k.cell.y = r.readInt32();
    k.index = r.readInt16();
    return k;
}

void RoadNodeRef::save(engine::BinaryWriter& w) const {
    w.writeInt32(cell.x);
    w.writeInt32(cell.y);
    w.writeInt16(index);
}
