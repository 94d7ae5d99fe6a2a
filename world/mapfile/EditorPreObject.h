#pragma once
#include <cstdint>
#include <string>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3D.h"
#include "world/mapfile/FileBlock.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// The always-loaded record of one placed object: what it is, where, how big, and where its data lies
// in the map file. Stored in the main block's object section, after its int32 count.
class EditorPreObject {
public:
    std::string uid;  // catalogue id of the object's kind
    std::string id;   // instance id, unique within the map
    engine::Vector3D pos;
    engine::Bounds bounds;  // map frame
    FileBlock block;        // (0, 0) until first saved

    // id, uid (strings), pos (3 x float64), bounds centre and size (6 x float32), block pos and
    // length (2 x int64). The version does not change the layout.
    void save(engine::BinaryWriter& writer, std::int32_t version) const;
    static EditorPreObject readRecord(engine::BinaryReader& reader, std::int32_t version);
};
