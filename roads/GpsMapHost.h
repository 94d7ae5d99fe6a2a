#pragma once
#include "core/persistence/EditorPreObject.h"
#include "engine/math/Vector2Int.h"

// What the map store asks of the GPS map blocks: preparing every record's block in the "Building GPS"
// step, and learning that a record's prebuilt GPS data has been read. The GPS installs its blocks as
// this host when it exists; the null host has no GPS. buildAllBlocks runs on the frame thread,
// markObjectLoaded on the map block worker.
class GpsMapHost {
public:
    virtual ~GpsMapHost() = default;
    virtual void buildAllBlocks() = 0;
    // The block of the cell has what the record's prebuilt GPS data held (also after a failed read).
    virtual void markObjectLoaded(engine::Vector2Int cell, const RecordPtr& record) = 0;

    struct Null;
};

struct GpsMapHost::Null : GpsMapHost {
    void buildAllBlocks() override {}
    void markObjectLoaded(engine::Vector2Int, const RecordPtr&) override {}
};
