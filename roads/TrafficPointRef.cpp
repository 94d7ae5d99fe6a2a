#include "roads/TrafficPointRef.h"

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

void TrafficPointRef::save(engine::BinaryWriter& w) const {
    from.save(w);
    to.save(w);
    w.writeFloat(offset);
    w.writeString(name);
}

std::shared_ptr<TrafficPointRef> TrafficPointRef::read(engine::BinaryReader& r) {
    RoadNodeRef from = RoadNodeRef::read(r);
    RoadNodeRef to = RoadNodeRef::read(r);
    float offset = r.readFloat();
    std::string name = r.readString();
    return std::make_shared<TrafficPointRef>(from, to, offset, std::move(name));
}
